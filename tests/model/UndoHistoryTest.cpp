/*
 * Tests cmcUndoHistory on a cmcEeprom image. Reset takes the starting image. Record stores a step
 * only when bytes differ from what the history last held. Undo and Redo rewrite the image and
 * return the step's place, and Absorb folds later changes into the last step, or into the start
 * when there is no step. The tests check byte-for-byte restoration for many change shapes, the
 * names and places that steps keep, loss of the redo side when a new step comes, the step limit,
 * and that a step's memory grows with what changed rather than with the image size.
 */
#include "model/cmcUndoHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the whole image so that whole states can be compared with == and kept after the image
// moves on.
std::vector<uint8_t> Bytes(const cmcEeprom& image) {
    return {image.Data(), image.Data() + image.GetSize()};
}

// An image of ImageSize bytes with a pattern that leaves no long runs of equal bytes.
void Pattern(cmcEeprom& image, int seed) {
    image.SetSize(ImageSize);
    // Neighbouring bytes differ by 7, or by 8 across a 256-byte boundary, so none are equal: with
    // seed 1, a=255 gives 6 and a=256 gives 14.
    for (int a = 0; a < ImageSize; ++a)
        image.Data()[a] = uint8_t(a * 7 + seed * 13 + (a >> 8));
}

// The row goes into position[1], so the place that Undo hands back shows which step it came from.
clsUndoPlace Place(int row) {
    return {"[St_CNBank]GI_Sheet_MemoryCH,Group 0", {4, row, 0, 0}};
}

TEST(UndoHistoryTest, StepsOfEveryShapeUndoAndRedoByteForByte) {
    // Each change: first address, length, value; the first and last bytes, runs split by
    // a few equal bytes, and the whole image.
    struct Change {
        int address, length, value;
    } changes[] = {{0, 1, 0xFF},     {ImageSize - 1, 1, 0x01},  {100, 3, 0x11},      {103, 0, 0},
                   {1000, 40, 0x22}, {MarkerAddress, 16, 0x00}, {0, ImageSize, 0xA5}};
    cmcEeprom image;
    Pattern(image, 1);
    cmcUndoHistory history;
    history.Reset(image);
    // states[0] is the reset image, and a state is added only when Record accepts a step, so
    // states[n] is the image after the n-th real step.
    std::vector<std::vector<uint8_t>> states{Bytes(image)};
    int action = 0;
    for (const Change& c : changes) {
        for (int i = 0; i < c.length; ++i)
            image.Data()[c.address + i] = uint8_t(c.value);
        // A byte just past the stretch as well: a run broken by two equal bytes.
        if (c.length > 2 && c.address + c.length + 2 < ImageSize)
            image.Data()[c.address + c.length + 2] ^= 0x40;
        // The {103, 0, 0} change writes nothing, and its flip past the stretch is skipped because
        // its length is not above 2. The image is unchanged, so Record must return false and add
        // no step. The whole-image change skips the flip because nothing lies past its end.
        const bool changed = c.length > 0;
        EXPECT_EQ(history.Record(image, action, Place(action)), changed) << action;
        if (changed) states.push_back(Bytes(image));
        ++action;
    }
    // Seven changes, one of them empty, give six steps.
    ASSERT_EQ(history.StepCount(), states.size() - 1);

    // Undoes from newest to oldest; each undo must land exactly on the state before it, ending at
    // the reset image.
    for (size_t n = states.size() - 1; n > 0; --n) {
        const clsUndoPlace* place = history.Undo(image);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(Bytes(image), states[n - 1]) << "undo to state " << n - 1;
    }
    // Once no step is left, Undo returns null; the same holds for Redo after every step has been
    // replayed.
    EXPECT_EQ(history.Undo(image), nullptr);
    EXPECT_FALSE(history.CanUndo());
    for (size_t n = 1; n < states.size(); ++n) {
        ASSERT_NE(history.Redo(image), nullptr);
        EXPECT_EQ(Bytes(image), states[n]) << "redo to state " << n;
    }
    EXPECT_EQ(history.Redo(image), nullptr);
}

TEST(UndoHistoryTest, StepsKeepTheirNamesAndPlacesAndANewStepDropsTheRedoSide) {
    cmcEeprom image;
    image.SetSize(ImageSize);
    cmcUndoHistory history;
    history.Reset(image);
    // A fresh history has no step, so its undo action is None.
    EXPECT_EQ(history.UndoAction(), undoAction::None);
    image.SetByte(10, 1);
    history.Record(image, undoAction::Paste, Place(7));
    image.SetByte(20, 1);
    history.Record(image, undoAction::Delete, Place(9));
    EXPECT_EQ(history.UndoAction(), undoAction::Delete);

    // The undone Delete hands back its place (row 9) and moves to the redo side, leaving Paste as
    // the next undo.
    const clsUndoPlace* place = history.Undo(image);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->position[1], 9);
    EXPECT_EQ(history.UndoAction(), undoAction::Paste);
    EXPECT_EQ(history.RedoAction(), undoAction::Delete);

    // Recording after an undo discards the undone Delete. The two undos then step back through
    // Insert and Paste, so byte 20, which only the dropped step set, stays 0.
    image.SetByte(30, 1);
    history.Record(image, undoAction::Insert, Place(3));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoAction(), undoAction::Insert);
    history.Undo(image);
    history.Undo(image);
    EXPECT_EQ(image.GetByte(10), 0);
    EXPECT_EQ(image.GetByte(20), 0) << "the dropped step stays dropped";
    EXPECT_EQ(image.GetByte(30), 0);
}

TEST(UndoHistoryTest, TheOldestStepsGoBeyondTheLimit) {
    cmcEeprom image;
    image.SetSize(ImageSize);
    cmcUndoHistory history;
    history.Reset(image);
    // StepLimit + 5 steps, each setting byte n. The first five go beyond the limit and become part
    // of the oldest state, so after every possible undo, bytes 1 to 5 remain 1 and the rest return
    // to 0.
    const int steps = int(cmcUndoHistory::StepLimit) + 5;
    for (int n = 1; n <= steps; ++n) {
        image.SetByte(n, 1);
        history.Record(image, undoAction::Edit, {});
    }
    EXPECT_EQ(history.StepCount(), cmcUndoHistory::StepLimit);
    EXPECT_EQ(history.DroppedSteps(), 5u);
    // Undoes until Undo returns null.
    while (history.Undo(image)) {
    }
    for (int n = 1; n <= steps; ++n)
        EXPECT_EQ(image.GetByte(n), n <= 5 ? 1 : 0) << n;
}

TEST(UndoHistoryTest, AbsorbedCorrectionsJoinTheLastStep) {
    cmcEeprom image;
    image.SetSize(ImageSize);
    cmcUndoHistory history;
    history.Reset(image);
    image.SetByte(5, 1);
    history.Absorb(image); // no step yet: the start moves
    EXPECT_FALSE(history.CanUndo());

    image.SetByte(10, 2);
    history.Record(image, undoAction::Edit, {});
    image.SetByte(10, 3); // the correction overwrites the step's own byte
    image.SetByte(11, 4);
    // The changes to bytes 10 and 11 join the Edit step instead of making a new one. Undo then
    // restores byte 10 to 0, its value before the step, not 2. Byte 5 stays 1 because it was
    // absorbed into the start before any step. Redo brings back the corrected values.
    history.Absorb(image);
    EXPECT_EQ(history.StepCount(), 1u);
    history.Undo(image);
    EXPECT_EQ(image.GetByte(5), 1);
    EXPECT_EQ(image.GetByte(10), 0);
    EXPECT_EQ(image.GetByte(11), 0);
    history.Redo(image);
    EXPECT_EQ(image.GetByte(10), 3);
    EXPECT_EQ(image.GetByte(11), 4);

    // What was undone cannot be redone over a corrected image.
    history.Undo(image);
    image.SetByte(12, 1);
    history.Absorb(image);
    EXPECT_FALSE(history.CanRedo());
}

TEST(UndoHistoryTest, AStepHoldsOnlyWhatChanged) {
    cmcEeprom image;
    image.SetSize(ImageSize);
    cmcUndoHistory history;
    history.Reset(image);
    // The memory held after Reset is taken as the baseline, so only what the steps add is
    // measured. 100 one-byte steps must stay under 128 bytes each, which no step holding a copy of
    // the image could do.
    const size_t start = history.MemoryBytes();
    for (int n = 0; n < 100; ++n) {
        image.SetByte(n * 1000, 1); // a byte here and there: a few bytes per step
        history.Record(image, undoAction::Edit, {});
    }
    EXPECT_LT(history.MemoryBytes() - start, 100 * 128u);
}

} // namespace
