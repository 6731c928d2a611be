#include "ae_effect.h"
#include <AE_GeneralPlug.h>
#include "framework/pixels/pixel.h"
