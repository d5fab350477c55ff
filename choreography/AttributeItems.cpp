/*
 * Keeps the item shown in the Attributes panel as two numbers, a type and a place, and turns them
 * back into an item on request. AttributeItemsOf walks the scene afresh through the type's row of
 * DirectionItemTypes, and the functions for index, item, names and selection count places in the
 * list it returns. SelectAttributeItem stores a new place and hands a chosen light or figure on to
 * SelectedLight or SelectedFigure; ItemOnSelectedPath goes the other way, from a path to a type
 * and place. The second half applies mode buttons to figures and down through their sub-figures.
 */
#include "choreography/AttributeItems.h"

#include "action/ChannelSet.h"
#include "action/ChannelTypeDescriptor.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionItemTypes.h"
#include "choreography/FigurePlacement.h"
#include "choreography/Light.h"
#include "figure/Figure.h"

#include <algorithm>

std::int16_t AttributeItemType = kItemCamera;
std::int16_t AttributeItemIndex = 0;

namespace {

constexpr std::uint8_t kFigureHidden = 0x80;
constexpr std::uint8_t kDrawModeBits = 0x7f;
constexpr std::uint8_t kDrawVector = 1;
constexpr std::uint8_t kDrawBound = 2;
constexpr std::uint8_t kDrawCurved = 3;
constexpr char kTargetSuffix[] = " Target";

bool IsValidType(std::int16_t type) {
    return type >= 0 && type < static_cast<std::int16_t>(kDirectionItemTypeCount);
}

// Where the item stands among the items of the type; -1 when it is not one of them.
int PlaceOf(std::int16_t type, const void* item) {
    const std::vector<void*> items = AttributeItemsOf(type);
    const auto at = std::find(items.begin(), items.end(), item);
    return at != items.end() ? static_cast<int>(at - items.begin()) : -1;
}

bool Follows(const ChannelSet* set, const Path* path) {
    return set != nullptr && set->path == path;
}

// Turns PlaceOf's -1 into an empty result, so a search can be passed straight in.
std::optional<AttributeItemPlace> Place(std::int16_t type, int index) {
    if (index < 0)
        return std::nullopt;
    return AttributeItemPlace{type, static_cast<std::int16_t>(index)};
}

// ApplyFigureMode has already handled Hide and refused ids outside the group, so the default case
// here stands for the Curved button.
std::uint8_t DrawModeOf(std::uint16_t command) {
    switch (command) {
    case kFigureBoundButton:
        return kDrawBound;
    case kFigureVectorButton:
        return kDrawVector;
    default:
        return kDrawCurved;
    }
}

std::uint8_t TrackingModeOf(std::uint16_t command) {
    switch (command) {
    case kFigureNormalButton:
        return kTrackNormal;
    case kFigureBendButton:
        return kTrackBendAlongPath;
    case kFigureTrackTargetButton:
        return kTrackTarget;
    default:
        return kTrackNone;
    }
}

} // namespace

std::vector<void*> AttributeItemsOf(std::int16_t type) {
    std::vector<void*> items;
    if (!IsValidType(type))
        return items;
    const ChannelTypeDescriptor& row = DirectionItemTypes()[type];
    // An item without a set takes no place: if the second of three lights has none, the third
    // stands at place 1. AttributeItemNames relies on this when it reads the sets' names
    // unchecked.
    for (void* item = row.itemWalk(nullptr, kChannelItemFirst); item != nullptr;
         item = row.itemWalk(item, kChannelItemNext))
        if (row.itemSet(item) != nullptr)
            items.push_back(item);
    return items;
}

std::int16_t CurrentAttributeType() {
    return IsValidType(AttributeItemType) ? AttributeItemType : kItemCamera;
}

// The kept number is not corrected: with 2 items and a kept 5 this returns 0 while
// AttributeItemIndex stays 5.
std::int16_t CurrentAttributeIndex() {
    const std::size_t count = AttributeItemsOf(CurrentAttributeType()).size();
    const bool inRange =
        AttributeItemIndex >= 0 && static_cast<std::size_t>(AttributeItemIndex) < count;
    return inRange ? AttributeItemIndex : 0;
}

void* CurrentAttributeItem() {
    const std::vector<void*> items = AttributeItemsOf(CurrentAttributeType());
    // The current index is 0 for an empty list too, so emptiness has to be tested before indexing.
    if (items.empty())
        return nullptr;
    return items[static_cast<std::size_t>(CurrentAttributeIndex())];
}

// Takes a null item so that CurrentAttributeSet can pass on its lookup unchecked.
ChannelSet* AttributeItemSet(std::int16_t type, void* item) {
    if (!IsValidType(type) || item == nullptr)
        return nullptr;
    return DirectionItemTypes()[type].itemSet(item);
}

std::vector<String> AttributeItemNames(std::int16_t type) {
    std::vector<String> names;
    for (void* item : AttributeItemsOf(type))
        names.push_back(AttributeItemSet(type, item)->name.BaseName());
    return names;
}

ChannelSet* CurrentAttributeSet() {
    return AttributeItemSet(CurrentAttributeType(), CurrentAttributeItem());
}

AttributeItemChoice SelectAttributeItem(std::int16_t index) {
    AttributeItemChoice choice;
    const std::int16_t type = CurrentAttributeType();
    const std::vector<void*> items = AttributeItemsOf(type);
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        index = 0;
    // Stored before the empty test, so a type without items also resets the kept place to 0.
    AttributeItemIndex = index;
    choice.index = index;
    if (items.empty())
        return choice;
    void* item = items[static_cast<std::size_t>(index)];
    choice.set = AttributeItemSet(type, item);
    // What the untyped pointer refers to depends on the type, so each cast must stay under its own
    // test.
    if (type == kItemLight)
        SelectedLight = static_cast<LightRecord*>(item);
    else if (type == kItemFigure)
        SelectedFigure = static_cast<Figure*>(item);
    choice.names = AttributeItemNames(type);
    return choice;
}

// May give one past the last place, which SelectAttributeItem turns into 0, so stepping wraps:
// with 3 items and place 2 kept, 3 comes out and item 0 is chosen.
std::int16_t NextAttributeIndex() {
    return static_cast<std::int16_t>(AttributeItemIndex + 1);
}

// With 3 items, place 0 gives 2. A count of 0 gives -1, which SelectAttributeItem turns into 0.
std::int16_t PreviousAttributeIndex(int itemCount) {
    const int previous = AttributeItemIndex - 1;
    return static_cast<std::int16_t>(previous < 0 ? itemCount - 1 : previous);
}

std::optional<AttributeItemPlace> ItemOnSelectedPath(const ChoreographyRecord& record) {
    const Path* path = SelectedPath;
    if (path == nullptr)
        return std::nullopt;
    if (Follows(record.Camera, path))
        return AttributeItemPlace{kItemCamera, 0};
    if (Follows(record.CameraTarget, path))
        return AttributeItemPlace{kItemCameraTarget, 0};
    // A selected light that is not in its type's list yields no place, and the search goes on
    // instead of ending here.
    if (SelectedLight != nullptr && Follows(SelectedLight->channels, path))
        if (auto place = Place(kItemLight, PlaceOf(kItemLight, SelectedLight)))
            return place;
    if (SelectedFigure != nullptr && Follows(SelectedFigure->channels, path))
        if (auto place = Place(kItemFigure, PlaceOf(kItemFigure, SelectedFigure)))
            return place;
    // A target's place is the one it has in its own type's list, where the panel shows it.
    for (const LightRecord* light = record.Lights; light != nullptr; light = light->next)
        if (Follows(light->targetChannels, path))
            return Place(kItemLightTarget, PlaceOf(kItemLightTarget, light));
    // A figure's target set hangs off its own set through chained, so the own set is checked
    // first.
    for (const Figure* figure = record.Figures; figure != nullptr; figure = figure->nextFigure)
        if (figure->channels != nullptr && Follows(figure->channels->chained, path))
            return Place(kItemFigureTarget, PlaceOf(kItemFigureTarget, figure));
    return std::nullopt;
}

void SelectFigureByIndex(int n) {
    Figure* figure = GetChoreography()->Figures;
    // The loop stops with n at 0 on the wanted figure, with a null figure past the end, or at once
    // for a negative n; only the first case passes the test below.
    for (; figure != nullptr && n > 0; --n)
        figure = figure->nextFigure;
    if (figure != nullptr && n == 0)
        SelectedFigure = figure;
}

bool RenameLightItem(LightRecord* light, const String& name) {
    if (light == nullptr || light->channels == nullptr)
        return false;
    light->channels->name = name;
    if (light->targetChannels != nullptr) {
        String target = name;
        target.Append(kTargetSuffix);
        light->targetChannels->name = target;
    }
    return true;
}

// ---- figure draw and tracking modes -------------------------------------------------

bool IsFigureModeButton(std::uint16_t command) {
    // Both range tests need consecutive button ids: 10890 to 10893 here and 10895 to 10898 for
    // tracking, with 10894 in neither group.
    return command >= kFigureHideButton && command <= kFigureCurvedButton;
}

bool IsTrackingModeButton(std::uint16_t command) {
    return command >= kFigureNormalButton && command <= kFigureNoTrackingButton;
}

void ApplyFigureMode(Figure* figure, std::uint16_t command) {
    if (figure == nullptr)
        return;
    if (IsTrackingModeButton(command)) {
        figure->trackingMode = TrackingModeOf(command);
        return;
    }
    if (!IsFigureModeButton(command))
        return;
    if (command == kFigureHideButton) {
        // The whole byte is replaced, so the draw mode is not remembered: 2 becomes 0x80, and the
        // next press gives 0.
        figure->displayMode = (figure->displayMode & kFigureHidden) != 0 ? 0 : kFigureHidden;
        return;
    }
    const std::uint8_t mode = DrawModeOf(command);
    // The mask keeps the hidden bit out of the comparison: Bound turns 0x80 into 2, and 2 into 0.
    figure->displayMode = (figure->displayMode & kDrawModeBits) == mode ? 0 : mode;
}

// Each figure toggles from its own state: with Bound, one at 2 goes to 0 while its neighbour at 0
// goes to 2.
void ApplyFigureModeToTree(Figure* first, std::uint16_t command) {
    for (Figure* figure = first; figure != nullptr; figure = figure->nextFigure) {
        ApplyFigureMode(figure, command);
        ApplyFigureModeToTree(figure->firstSubFigure, command);
    }
}

bool ApplyModeToSelectedFigure(std::uint16_t command) {
    Figure* figure = SelectedFigure;
    if (figure == nullptr)
        return false;
    ApplyFigureMode(figure, command);
    // The descent starts at the sub-figures; starting at the figure itself would carry the mode on
    // to its nextFigure neighbours.
    ApplyFigureModeToTree(figure->firstSubFigure, command);
    // A null topFigure means the selected figure is taken as the top-level one and carries the
    // mark itself.
    Figure* top = figure->topFigure != nullptr ? figure->topFigure : figure;
    top->changeBits |= kFigureRepose;
    return true;
}

void ApplyModeToAllFigures(ChoreographyRecord& record, std::uint16_t command) {
    ApplyFigureModeToTree(record.Figures, command);
    for (Figure* figure = record.Figures; figure != nullptr; figure = figure->nextFigure)
        figure->changeBits |= kFigureRepose;
}
