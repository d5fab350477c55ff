/*
 * Shows the selected path's name in the info panel and reads the field back into a global, without
 * renaming the path.
 */
#include "choreography/ui/PathNameField.h"

#include "app/Controls.h"
#include "app/Panels.h"
#include "choreography/Choreography.h"
#include "choreography/Path.h"

String CurrentPathName;

namespace {

constexpr std::uint16_t kPathNameField = 10779;

} // namespace

void ShowPathName() {
    SetEditBoxText(InfoPanelWindow(), kPathNameField,
                   SelectedPath != nullptr ? SelectedPath->name : String(" "));
}

void ReadPathNameField() {
    String typed;
    GetEditBoxString(InfoPanelWindow(), kPathNameField, &typed);
    // A string without text storage leaves the earlier name in place.
    if (typed.CStr() != nullptr)
        CurrentPathName = typed;
}
