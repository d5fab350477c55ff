/*
 * Carries out the commands of an action editor on a figure: posing it for a frame, finding and
 * writing keys, and saving, reloading or emptying the action. The commands share the global
 * CurrentFrame, the figure's repose bit and the change marks on the action entry. The clearing
 * commands free channels first and then go through SetActionModified, which marks the entry, asks
 * for a new pose and counts the frames that remain. PrepareSkeletalFrame later answers that
 * request and takes the bit away. Saving drops the entry's marks once the files are written, and
 * reverting throws out the loaded copy so that the channels are read again.
 */
#include "action/SkeletalEdit.h"

#include "action/ActionEditState.h"
#include "action/ActionFile.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "base/Files.h"
#include "base/StringTable.h"
#include "base/UserInteraction.h"
#include "base/ViewState.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/FigureFile.h"
#include "figure/InverseKinematics.h"
#include "figure/Posing.h"
#include "figure/SegmentTree.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint16_t kCaption = 301;
// First of three neighbouring scale channels, with the axis added to it: axis 2 keys channel 5.
// Translation uses the axis itself, channels 0 to 2.
constexpr int kScaleChannel = 3;
constexpr int kRollChannel = 9;
constexpr float kPercent = 100.0f;

// Visits a segment before its children, and the siblings of `first` as well. The visitor is taken
// by reference, so what it gathers lasts through the recursion.
template <class Visit> void ForEachSegmentOf(Segment* first, Visit& visit) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        visit(s);
        ForEachSegmentOf(s->firstChild, visit);
    }
}

// The figure and its sub-figures, depth-first.
template <class Visit> void ForEachFigureOf(Figure* figure, Visit& visit) {
    // The figure's own nextFigure is not followed, so its neighbours in the list stay out of the
    // walk.
    visit(figure);
    for (Figure* f = figure->firstSubFigure; f != nullptr; f = f->nextFigure)
        ForEachFigureOf(f, visit);
}

// The folder of the figure file, as a directory name.
String ResolvedFigureFolder(const Figure* figure) {
    String folder = ResolvedName(figure->fileName);
    folder.TruncateToDirectory();
    return folder;
}

bool TreeHolds(const Segment* first, const Segment* segment) {
    bool found = false;
    SegmentTreeContains(first, segment, &found);
    return found;
}

String Question(std::uint16_t start, const String& name, std::uint16_t end) {
    String text = ResString(start);
    text.Append(name);
    text.Append(ResString(end));
    return text;
}

// Every figure of the scene bound to one of the loaded action's sets lets go of them, to bind
// again at its next pose.
void UnbindFiguresPlaying(const LoadedAction* action) {
    if (action == nullptr)
        return;
    // A segment is bound by address: its slot points at the set inside the action's own record.
    // The test therefore needs those records alive, and the walk has to run before the action
    // leaves the registry.
    auto bound = [action](const Segment* s) {
        for (const ActionSegmentChannels* r = action->segments; r != nullptr; r = r->next)
            if (s->skeletalSlot == &r->set)
                return true;
        return false;
    };
    // A local struct, since the walk calls itself for sub-figures and a lambda has no name to
    // call.
    struct Walk {
        static void Figures(Figure* first, const decltype(bound)& isBound) {
            for (Figure* f = first; f != nullptr; f = f->nextFigure) {
                bool plays = false;
                auto visit = [&](Segment* s) { plays = plays || isBound(s); };
                ForEachSegmentOf(f->root, visit);
                if (plays) {
                    // One bound segment is enough to release the figure's whole tree. The rebind
                    // request also goes to the top figure when there is one.
                    UnbindSegmentChannels(f->root);
                    f->rebindRequest = 1;
                    if (f->topFigure != nullptr)
                        f->topFigure->rebindRequest = 1;
                }
                // Sub-figures are tested on their own, whether or not the figure above them plays
                // the action.
                Figures(f->firstSubFigure, isBound);
            }
        }
    };
    Walk::Figures(GetChoreography()->Figures, bound);
}

// The repose bit makes the next PrepareSkeletalFrame pose the figure from the new channels even if
// its pose still counts as valid.
void ReloadAction(Figure* figure, ActionEditState& state) {
    LoadActionStateChannels(figure, state);
    figure->changeBits |= kFigureRepose;
}

// Yes, No or Cancel on a changed action: Yes saves it first. False on Cancel.
bool AskToSaveFirst(Figure* figure, ActionEntry* entry, std::uint16_t start, std::uint16_t end) {
    const std::int16_t answer = GetUserInteraction().MessageText(
        kCaption, Question(start, figure->fileName.BaseName(), end), kBoxYesNoCancel);
    if (answer == kAnswerCancel)
        return false;
    if (answer == kAnswerYes)
        SaveAction(figure, entry);
    return true;
}

// Sets the state's frame along with the global one, because PrepareSkeletalFrame copies the
// state's frame over CurrentFrame. Call it after channels were freed: the frame count taken at its
// end comes from the keys still there.
void ToFrameOne(Figure* figure, ActionEditState& state) {
    state.currentFrame = 1.0f;
    CurrentFrame = 1.0f;
    if (state.ik != nullptr && state.ik->figure == figure)
        UpdateSkeleton(figure, &state);
    SetActionModified(figure, state, true);
}

} // namespace

// ---- the frame ----------------------------------------------------------------------

bool PrepareSkeletalFrame(Figure* figure, ActionEditState& state, int hint, bool force,
                          bool (*aborted)()) {
    // Set before the early return, so the global frame follows the state even when nothing is
    // posed.
    CurrentFrame = state.currentFrame;
    if (BindActionStateChannels(figure, state))
        force = true;
    FigureEditState* edit = figure->editState;
    // A figure without an edit state has nowhere to keep the valid mark and is posed on each call.
    const bool valid = edit != nullptr && (edit->flags & kPoseValid) != 0;
    // A different frame number is no reason to pose by itself. A caller that steps frames has to
    // pass force or set the repose bit.
    if (!force && (figure->changeBits & kFigureRepose) == 0 && valid)
        return false;
    if (edit != nullptr)
        edit->flags |= kPoseValid;
    UpdateFigurePose(figure, CurrentFrame, true);
    if (state.ik != nullptr && state.ik->figure == figure && state.ik->active == 0)
        UpdateSkeleton(figure, &state);
    // Without a callback the models are not held back. Skipping them still counts as a pose: the
    // repose bit goes and the result is true.
    if (hint == 1 && figure->root != nullptr && (aborted == nullptr || !aborted())) {
        UserInteraction& user = GetUserInteraction();
        user.SetBusyCursor(true);
        LoadFigureModels(nullptr, figure->root);
        PoseFigureModels(nullptr, IdentityMatrix, figure->root, IdentityMatrix, UnitScale,
                         CurrentFrame, true);
        user.SetBusyCursor(false);
    }
    figure->changeBits &= static_cast<std::uint8_t>(~kFigureRepose);
    return true;
}

std::int16_t ActionFrameCount(Figure* figure) {
    // A figure without keys still has one frame.
    float last = 1.0f;
    auto segment = [&last](Segment* s) {
        if (const ChannelSet* set = SkeletalSetOf(s))
            last = std::max(last, LastKeyFrame(set));
        if (s->muscles != nullptr)
            last = std::max(last, MuscleLastKeyFrame(s));
        if (s->spineChain != nullptr)
            last = std::max(last, SpineLastKeyFrame(s));
    };
    auto visit = [&segment](Figure* f) { ForEachSegmentOf(f->root, segment); };
    ForEachFigureOf(figure, visit);
    // Fractions are dropped, so a last key at 24.7 counts 24 frames. The limit comes before the
    // cast because a float beyond the 16-bit range has no defined conversion; 40000 becomes 32767.
    return static_cast<std::int16_t>(std::min(std::trunc(last), static_cast<float>(SHRT_MAX)));
}

// The pose request is made even without an entry; there is then just no mark or count to keep.
void SetActionModified(Figure* figure, ActionEditState& state, bool changed) {
    ActionEntry* entry = state.actionEntry;
    if (!changed) {
        if (entry != nullptr)
            entry->flags &= static_cast<std::uint16_t>(~kActionChanged);
        return;
    }
    figure->changeBits |= kFigureRepose;
    figure->boundActionState = &state;
    if (entry == nullptr)
        return;
    entry->flags |= kActionChanged;
    const std::int16_t count = ActionFrameCount(figure);
    // Length and End are compared with the old count, which is why actionFrames is stored last.
    // With 30 frames, length 30 and end 20, a new count of 45 gives length 45 and leaves end at
    // 20.
    if (entry->length == entry->actionFrames)
        entry->length = count;
    if (entry->end == entry->actionFrames)
        entry->end = count;
    entry->actionFrames = count;
}

// A fraction survives the step: 5.5 goes to 4.5, while 1.5 stops at 1.
float PreviousFrame(float frame) {
    return std::max(frame - 1.0f, 1.0f);
}

// There is no upper limit, so the frame can pass the action's last key.
float NextFrame(float frame) {
    return frame + 1.0f;
}

float TypedFrame(std::int32_t typed) {
    return typed < 1 ? 1.0f : static_cast<float>(typed);
}

std::int16_t PreviousSegmentKey(const Segment* segment, float frame) {
    const ChannelSet* set = segment != nullptr ? SkeletalSetOf(segment) : nullptr;
    if (set == nullptr)
        return 0;
    // At frame 12.7 the search starts from 12, and a key on 12 itself does not count as previous;
    // with keys on 8 and 12 the answer is 8. Zero can mean "none" because frames start at 1.
    const auto whole = static_cast<std::int16_t>(std::trunc(frame));
    const std::int16_t key = PrevKeyFrame(set, whole);
    return key >= 1 && key < whole ? key : 0;
}

std::int16_t NextSegmentKey(const Segment* segment, float frame) {
    const ChannelSet* set = segment != nullptr ? SkeletalSetOf(segment) : nullptr;
    if (set == nullptr)
        return 0;
    const auto whole = static_cast<std::int16_t>(std::trunc(frame));
    const std::int16_t key = NextKeyFrame(set, whole);
    // Turns the kNoKeyFrame marker into the 0 that callers expect. A key on the current whole
    // frame is no next key: at 12.7 a key on 13 is, one on 12 is not.
    return key != kNoKeyFrame && key > whole ? key : 0;
}

// ---- keying the selected segment ----------------------------------------------------

bool KeySegmentTranslation(Segment* segment, int axis, float value, float frame,
                           ActionEntry* entry) {
    return SetSkeletalKey(axis, segment->skeletalSlot, frame, value, segment, 0.0f, entry);
}

bool KeySegmentScale(Segment* segment, int axis, float percent, float frame, ActionEntry* entry) {
    // The rest value is 100 because scale is keyed in percent; translation rests at 0.
    return SetSkeletalKey(kScaleChannel + axis, segment->skeletalSlot, frame, percent, segment,
                          kPercent, entry);
}

bool KeySegmentDirection(Segment* segment, float latitude, float longitude, float frame,
                         ActionEntry* entry) {
    // SetOrientKeys takes the longitude first, the reverse of this function's own order.
    return SetOrientKeys(segment->skeletalSlot, frame, longitude, latitude, segment,
                         segment->rotation, entry);
}

bool KeySegmentRoll(Segment* segment, float roll, float frame, ActionEntry* entry) {
    return SetSkeletalKey(kRollChannel, segment->skeletalSlot, frame, roll, segment,
                          segment->rotation.z, entry);
}

Figure* FigureHoldingSegment(Figure* figures, const Segment* segment) {
    for (Figure* f = figures; f != nullptr; f = f->nextFigure) {
        // Sub-figures are searched before the figure's own tree, so a match further down is
        // returned first.
        if (Figure* sub = FigureHoldingSegment(f->firstSubFigure, segment))
            return sub;
        if (TreeHolds(f->root, segment))
            return f;
    }
    return nullptr;
}

// ---- saving, reverting, clearing ----------------------------------------------------

bool ActionHasChanges(Figure* figure, const ActionEntry* entry) {
    // An entry without marks still counts as changed when the segment tree reports a modification.
    return (entry->flags & kActionEntryChanged) != 0 || IsTreeModified(figure->root);
}

bool SaveAction(Figure* figure, ActionEntry* entry) {
    // Having nothing to save is a success, so a caller can go on.
    if (entry == nullptr || !ActionHasChanges(figure, entry))
        return true;
    UserInteraction& user = GetUserInteraction();
    user.SetBusyCursor(true);
    bool written = WriteAction(entry->actionFile.WithoutExtension(), figure->root, entry);
    const String action = entry->actionFile.BaseName();
    // Skips the main figure, which is already written, and does nothing more after the first
    // failure. Files written before that stay on disk.
    auto sub = [&](Figure* f) {
        if (f == figure || !written)
            return;
        // Where the loader looks for a sub-figure's action: beside the sub-figure's file.
        String name = ResolvedFigureFolder(f);
        AppendPathPart(&name, "action");
        AppendPathString(&name, action);
        written = WriteAction(name, f->root, entry);
    };
    ForEachFigureOf(figure, sub);
    user.SetBusyCursor(false);
    if (!written) {
        user.MessageById(kCaption, kTroubleSavingSkeletal, kBoxInformation);
        return false;
    }
    // Reached only when the writes succeeded. After a failure the marks stay, so a later save
    // tries again.
    entry->flags &= static_cast<std::uint16_t>(~kActionEntryChanged);
    return true;
}

String ActionFileForAnswer(const Figure* figure, const String& answer) {
    String name = ResolvedFigureFolder(figure);
    AppendPathPart(&name, "action");
    AppendPathString(&name, answer);
    // The dot is looked for in the answer's file name alone, since folders may contain dots too.
    // "walk" becomes "walk.act", and "walk.act" stays as it is.
    const char* fileName = answer.FindFileName();
    if (fileName == nullptr || std::strchr(fileName, '.') == nullptr)
        name.Append(".act");
    return name;
}

bool SaveActionAs(Figure* figure, ActionEditState& state) {
    ActionEntry* entry = state.actionEntry;
    UserInteraction& user = GetUserInteraction();
    String answer = entry->actionFile.BaseName();
    // An empty name is treated like a cancel. The state must have an entry, which is read before
    // the question.
    if (!user.RequestString(ResString(kNewActionNamePrompt), &answer) || answer.Length() == 0)
        return false;
    const String name = ActionFileForAnswer(figure, answer);
    if (name.CStr() != nullptr && FileExists(name.CStr()) &&
        user.MessageById(kCaption, kFileExistsQuestion, kBoxOkCancel) != kAnswerYes)
        return false;
    entry->actionFile = name;
    // Without this mark SaveAction would skip an unchanged action, and the new file would not be
    // written.
    entry->flags |= kActionChanged;
    const bool saved = SaveAction(figure, entry);
    ReloadAction(figure, state);
    return saved;
}

bool RevertAction(Figure* figure, ActionEditState& state) {
    ActionEntry* entry = state.actionEntry;
    if (!ActionHasChanges(figure, entry))
        return false;
    UserInteraction& user = GetUserInteraction();
    if (user.MessageText(kCaption,
                         Question(kActionChangedStart, entry->actionFile.BaseName(),
                                  kRevertQuestionEnd),
                         kBoxYesNo) != kAnswerYes)
        return false;
    // The stride comes back from the file as well.
    entry->flags &= static_cast<std::uint16_t>(~kActionEntryChanged);
    // The order matters. This figure lets go first, then the others still pointing into the loaded
    // action, which has to be looked up before it is removed. Only then is the action read again.
    UnbindFigureChannels(figure);
    DetachFigureActionChannels(figure);
    UnbindFiguresPlaying(FindLoadedAction(entry->actionFile));
    RemoveLoadedActionByName(entry->actionFile);
    ReloadAction(figure, state);
    return true;
}

bool ClearAction(Figure* figure, ActionEditState& state) {
    ActionEntry* entry = state.actionEntry;
    if (ActionHasChanges(figure, entry) &&
        !AskToSaveFirst(figure, entry, kClearActionQuestionStart, kClearActionQuestionEnd))
        return false;
    // Frees the action channels and the skeletal ones before ToFrameOne, so the new count does not
    // include them.
    FreeFigureActionChannels(figure);
    FreeFigureSkeletalChannels(figure);
    entry->flags |= kActionChanged;
    ClearStrideLength(entry);
    ToFrameOne(figure, state);
    return true;
}

bool ClearSkeletal(Figure* figure, ActionEditState& state) {
    ActionEntry* entry = state.actionEntry;
    // Looks at the entry's marks alone, where ClearAction also asks the segment tree.
    if ((entry->flags & kActionEntryChanged) != 0 &&
        !AskToSaveFirst(figure, entry, kClearSkeletalQuestionStart, kClearSkeletalQuestionEnd))
        return false;
    // Muscle and spine keys remain and still set the frame count: with a last muscle key on 18,
    // the action has 18 frames.
    FreeFigureSkeletalChannels(figure);
    ClearStrideLength(entry);
    ToFrameOne(figure, state);
    return true;
}

// Sets the stride's own mark and leaves the frame counts alone; the clearing commands update those
// afterwards through ToFrameOne.
void ClearStrideLength(ActionEntry* entry) {
    entry->strideLength = 0.0f;
    std::fill(std::begin(entry->strideMarks), std::end(entry->strideMarks), 0.0f);
    entry->strideValues[0] = 0;
    entry->strideValues[1] = 0;
    entry->flags |= kActionStrideChanged;
}
