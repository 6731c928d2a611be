#pragma once
#include "ae_basic.h"
