// The file dialog of the file-path parameter. The plug-in opens no window of
// its own: it has the host's script engine run a small script that shows a
// modal dialog (a path field, a ".." button for the system's file-open
// dialog, OK and Cancel) and answers "1" followed by the path after OK, "0"
// otherwise. A confirmed path becomes the parameter's new value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host_sdk.h"

namespace Ombrix {

// The fixed text of the script; the escaped title goes between the first
// two fragments, the escaped current path between the last two.
inline constexpr std::string_view kDialogScriptFragments[4] = {
    "(function () { function createDialog() {    function textOnChange() {"
    "      if (this.text.length > 250) {"
    "        this.text = this.text.slice(0, 250);      }    }"
    "    function createOutput() {      var text = ok ? '1' + ui.path.text : '0';"
    "      return text;    }    var w = new Window('dialog', '",

    "', undefined);    w.margins = 10;    w.alignChildren = ['fill', 'center'];"
    "    var ui = {},    ok = false;    var path_group = w.add('group');",

    "    ui.path = path_group.add('edittext', [0, 0, 500, 20], '",

    "');    ui.path.onChange = textOnChange;"
    "    ui.button = path_group.add('button', [0, 0, 20, 20], '..');"
    "    ui.button.onClick = function() {\t\tvar file = File.openDialog();"
    "       if (file !== null) {\t\t\tui.path.text = file.fsName;       }\t };"
    "    var button_group = w.add('group');"
    "    button_group.alignChildren = ['fill', 'top'];"
    "    ui.ok = button_group.add('button', undefined, 'OK', {name: 'ok'});"
    "    ui.ok.onClick = function () {      ok = true;      w.close(1);    };"
    "    ui.cancel = button_group.add('button', undefined, 'Cancel', {"
    "name: 'cancel'});    ui.cancel.onClick = function () {      ok = false;"
    "      w.close(1);    };    w.center();    w.show();    return createOutput();"
    "  }  return createDialog();})();",
};

// Lowercase hexadecimal without prefix or leading zeros ("0" for zero).
std::string ToHexString(uint32_t value);

// Every UTF-16 unit as "\u" and four lowercase hexadecimal digits, so that
// no character can end the script's string literals or its line.
std::string EscapeForScript(const std::u16string& text);

// The whole script for a dialog titled title showing path; both are UTF-8.
// A text that is not valid UTF-8 enters the script empty.
std::string BuildDialogScript(const std::string& title, const std::string& path);

// Runs the dialog for the file-path parameter at index (returns when it has
// closed) and, after OK, stores the chosen path, cut to its first 255
// bytes, through the host's stream suite. Nothing happens for a disabled
// parameter. Otherwise the interface is refreshed afterwards, confirmed or
// not. The two further texts are accepted for the callers' sake and add
// nothing to the script. A suite the host does not give throws 516.
PF_Err FileChooserDialog(uint32_t plugin_id, PF_InData* in_data, PF_OutData* out_data,
                         PF_ParamDef* params[], int32_t file_param_index,
                         const std::string& text1, const std::string& text2);

}  // namespace Ombrix
