// What the tests set in the file-path interface test plug-in, through one
// extra export that only this plug-in has.
#pragma once

namespace Ombrix::testing {

struct FileParamUiProbe {
    char name[32] = "Grd File(.grd)";   // the file-path parameter's name, at parameter setup
    bool disable = false;               // the interface update disables the parameter
};

}  // namespace Ombrix::testing
