// The differences between two documents in the user's terms, and pelham-cli diff.

#include "CloneToolProcess.h"

#include "app/indCompare.h"
#include "app/indDocumentFile.h"
#include "catalogue/cmcGTex.h"
#include "files/cmcImageDiff.h"
#include "model/cmcDefaultImages.h"
#include "model/cmcImageCorrection.h"
#include "model/cmcMemoryMap.h"
#include "model/cmcOrganisation.h"
#include "model/datCh.h"
#include "model/indDestination.h"
#include "platform/fake/cmcFakePlatform.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The new document of destination 0 (category HAM, group Initial with channels at 145 and
// 433 MHz), as it is after saving and opening again.
struct Document {
    // The image is sized and filled before the organisation is built on it and adopts it, because
    // the organisation works on that image and destination.
    Document() : destination(0) {
        image.SetSize(ImageSize);
        FillDefaultImage(image, 0);
        organisation = std::make_unique<cmcOrganisation>(image, &destination);
        organisation->Adopt();
    }
    // Save preparation and then load adoption run on the same image, with no file in between, so
    // edits are compared in the form a saved and reopened document holds them.
    void Reopen() {
        PrepareForSave(*organisation);
        AdoptLoadedImage(*organisation);
    }
    // image and destination are declared before organisation, so they are built before it and
    // destroyed after it.
    cmcEeprom image;
    indDestination destination;
    std::unique_ptr<cmcOrganisation> organisation;
};

using Edit = std::function<void(cmcOrganisation&)>;

// The Mch record at the slot is loaded, only its frequency in hertz is changed, and it is stored
// back; the other fields keep their values.
void SetFrequency(cmcOrganisation& org, int slot, uint32_t hertz) {
    datCh channel = org.Record();
    channel.Load(datKind::Mch, slot);
    channel.frequency = hertz;
    channel.Store(datKind::Mch, slot);
}

// A group inserted at the given place of category 0, with its one channel.
void AddGroup(cmcOrganisation& org, int group, const char* name, uint32_t hertz) {
    ASSERT_EQ(org.InsertGroup(0, group), 1);
    datCh record = org.Record();
    record.Load(datKind::Group, group);
    record.SetName(name);
    record.Store(datKind::Group, group);
    // The new group's first channel slot is first set to defaults for NewRecordBand, then given
    // the frequency.
    const int slot = org.FirstChannelOfGroup(group);
    datCh channel = org.Record();
    channel.StoreDefault(datKind::Mch, slot, NewRecordBand);
    SetFrequency(org, slot, hertz);
}

// A basic-search bank AIR with one CH entry, at the given frequency (0: as made).
void AddBank(cmcOrganisation& org, uint32_t hertz) {
    // Bank 0 is inserted, named AIR, and given one BasicCh entry at index 0.
    ASSERT_EQ(org.InsertBank(0, false), 1);
    datCh bank = org.Record();
    bank.Load(datKind::BasicBank, 0);
    bank.SetName("AIR");
    bank.Store(datKind::BasicBank, 0);
    ASSERT_EQ(org.InsertBasicEntry(datKind::BasicCh, 0), 1);
    // With 0 the entry keeps the frequency it was made with; the BankEntry case shows that as
    // 145.000000.
    if (hertz == 0) return;
    datCh entry = org.Record();
    entry.Load(datKind::BasicCh, 0);
    entry.frequency = hertz;
    entry.Store(datKind::BasicCh, 0);
}

void RenameCategory(cmcOrganisation& org, int category, const char* name) {
    datCh record = org.Record();
    record.Load(datKind::Category, category);
    record.SetName(name);
    record.Store(datKind::Category, category);
}

class DiffTest : public ::testing::Test {
  protected:
    // The English table is attached and made the process catalogue, so Text() produces English
    // words; the destructor clears the pointer before the member catalogue is destroyed.
    DiffTest() {
        catalogue.Attach(EnglishTable());
        cmcGTex::SetProcess(&catalogue);
    }
    ~DiffTest() override { cmcGTex::SetProcess(nullptr); }

    // The difference lines from a document with `before` applied to one with `after`.
    std::vector<std::string> Lines(const Edit& before, const Edit& after) {
        // Both documents start from the same default. A null edit leaves its side unchanged, both
        // are reopened, and the differences run from a to b.
        Document a, b;
        if (before) before(*a.organisation);
        if (after) after(*b.organisation);
        a.Reopen();
        b.Reopen();
        std::vector<std::string> lines;
        for (const clsImageDifference& d : DiffDocuments(*a.organisation, *b.organisation))
            lines.push_back(d.Text());
        return lines;
    }

    // The document is prepared for saving and written to the temp folder without being reopened; a
    // non-zero write status fails the test but the path is still returned.
    std::string WriteFile(const std::string& name, const Edit& edit) {
        Document document;
        if (edit) edit(*document.organisation);
        PrepareForSave(*document.organisation);
        const std::string path = temp.file(name);
        EXPECT_EQ(WriteDocumentFile(path, document.image), 0);
        return path;
    }

    // Messages the code shows go to this fake platform, where the bad-file test reads them.
    cmcFakePlatform platform;
    cmcGTex catalogue;
    testenv::TempFolder temp;
};

// One frequency, one common setting and one inserted group: exactly those three.
const Edit ThreeChanges = [](cmcOrganisation& org) {
    // Slot 0 goes from 145 to 146.01 MHz, the beep level from 19 to 12, and a group Police with
    // one channel at 150 MHz is inserted at place 1.
    SetFrequency(org, 0, 146010000);
    org.Image().SetByte(memmap::CommonSettings + memmap::common::BeepLevel, 12);
    AddGroup(org, 1, "Police", 150000000);
};
// These are not in the order DiffDocuments returns them, which puts channel lines before an added
// group, so the test that uses them sorts both sides.
const std::vector<std::string> ThreeChangeLines = {
    "Group Police: added in category HAM at 1, with 1 channel",
    "Group Initial, channel 0-0: Frequency 145.000000 → 146.010000",
    "Common settings, Sound: Beep Level 19 → 12",
};

TEST_F(DiffTest, NamesAChannelASettingAndAGroupAsTheSheetsDo) {
    std::vector<std::string> lines = Lines(nullptr, ThreeChanges);
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected = ThreeChangeLines;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

// Each difference names the record it is about, in the document it shows in, so the plan
// of a write can count it and open its sheet.
TEST_F(DiffTest, EachDifferenceNamesItsRecord) {
    using Change = clsDiffRecord::Change;
    // b gets the three changes and also loses channel 1, so five differences come back, in the
    // order checked below.
    Document a, b;
    ThreeChanges(*b.organisation);
    b.organisation->DeleteChannel(0, 1); // the channel at 433 MHz
    a.Reopen();
    b.Reopen();
    std::vector<clsDiffRecord> records;
    std::vector<std::string> texts;
    for (const clsImageDifference& d : DiffDocuments(*a.organisation, *b.organisation)) {
        records.push_back(d.record);
        texts.push_back(d.Text());
    }
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(texts[0], "Group Initial, name 1: removed, with 1 channel");
    EXPECT_EQ(records[0], (clsDiffRecord{datKind::Name, 0})); // by its group
    EXPECT_EQ(records[1], (clsDiffRecord{datKind::Mch, 0}));  // 145 → 146.01 MHz
    EXPECT_EQ(texts[2], "Group Initial, channel 1-0: removed, 433.000000");
    EXPECT_EQ(records[2], (clsDiffRecord{datKind::Mch, 1, Change::Removed})); // in the first
    EXPECT_EQ(records[3], (clsDiffRecord{datKind::Group, 1, Change::Added}));
    // The setting's record has kind 0 and is known only by its non-zero logicId.
    EXPECT_EQ(records[4].kind, 0u);
    EXPECT_NE(records[4].logicId, 0); // the beep level's cell
}

// In Japanese every word is the Japanese sheets' own: the connecting words, the column
// headings (a joined heading before its column's) and the values the pick lists show.
TEST_F(DiffTest, TheWordsFollowTheProgramLanguage) {
    // A local Japanese catalogue replaces the English one for this test alone.
    cmcGTex japanese;
    japanese.Attach(JapaneseTable());
    cmcGTex::SetProcess(&japanese);
    std::vector<std::string> lines = Lines(nullptr, [](cmcOrganisation& org) {
        ThreeChanges(org);
        datCh channel = org.Record();
        channel.Load(datKind::Mch, 0);
        // Two more fields of the same channel each give a line of their own, and the polarity line
        // names its joined heading first.
        channel.skip = 2; // PSKIP
        channel.dtcsPolarity = 1;
        channel.Store(datKind::Mch, 0);
    });
    const std::vector<std::string> expected = {
        "グループ Initial, CH 0-0: 周波数 145.000000 → 146.010000",
        "グループ Initial, CH 0-0: スキップ OFF → Pスキップ",
        "グループ Initial, CH 0-0: トーンスケルチ, 極性 ノーマル → リバース",
        "グループ Police: カテゴリー HAM の 1 番に追加, 1 CH",
        "共通設定, サウンド: ビープレベル 19 → 12",
    };
    // Unsorted on purpose: the channel lines come in field order, then the added group, then the
    // setting.
    EXPECT_EQ(lines, expected);
}

// name becomes the test name's suffix; a null before or after edit leaves that document at its
// default; lines are the expected differences in order.
struct DiffCase {
    const char* name;
    Edit before;
    Edit after;
    std::vector<std::string> lines;
};

class DiffCases : public DiffTest, public ::testing::WithParamInterface<DiffCase> {};

// Compared in order, so a case also fixes the order of its lines.
TEST_P(DiffCases, ListsExactlyTheChange) {
    EXPECT_EQ(Lines(GetParam().before, GetParam().after), GetParam().lines);
}

// The parameter's name is used as the test name, so each case name must be a valid gtest name, as
// these are.
INSTANTIATE_TEST_SUITE_P(
    Changes, DiffCases,
    ::testing::Values(DiffCase{"Equal", nullptr, nullptr, {}},
                      DiffCase{"RemovedChannel",
                               nullptr,
                               [](cmcOrganisation& org) { org.DeleteChannel(0, 1); },
                               {"Group Initial, name 1: removed, with 1 channel",
                                "Group Initial, channel 1-0: removed, 433.000000"}},
                      // The channels after an inserted one are not reported as changed.
                      DiffCase{"InsertedChannel",
                               nullptr,
                               [](cmcOrganisation& org) {
                                   // A channel is inserted at place 0 of group 0, set to defaults
                                   // and given 120 MHz; it also brings a name entry, which is
                                   // reported as name 0 added.
                                   org.InsertChannel(0, 0);
                                   datCh channel = org.Record();
                                   channel.StoreDefault(datKind::Mch, 0, NewRecordBand);
                                   SetFrequency(org, 0, 120000000);
                               },
                               {"Group Initial, name 0: added, with 1 channel",
                                "Group Initial, channel 0-0: added, 120.000000"}},
                      // A new name text is a change of the name, not of its channels.
                      DiffCase{"RenamedName",
                               nullptr,
                               [](cmcOrganisation& org) {
                                   // Name 0 was blank, so the change shows as (blank) → TOWER.
                                   datCh name = org.Record();
                                   name.Load(datKind::Name, 0);
                                   name.SetName("TOWER");
                                   name.Store(datKind::Name, 0);
                               },
                               {"Group Initial, name TOWER: Name (blank) → TOWER"}},
                      DiffCase{"RenamedCategory",
                               nullptr,
                               [](cmcOrganisation& org) { RenameCategory(org, 0, "AIR"); },
                               {"Category AIR: renamed from HAM"}},
                      DiffCase{"GroupSkip",
                               nullptr,
                               [](cmcOrganisation& org) {
                                   // Skip is set on the group record itself.
                                   datCh group = org.Record();
                                   group.Load(datKind::Group, 0);
                                   group.skip = 1;
                                   group.Store(datKind::Group, 0);
                               },
                               // Once for the group, not on each of its channels.
                               {"Group Initial: Skip OFF → Skip"}},
                      DiffCase{"MovedGroup",
                               [](cmcOrganisation& org) { AddGroup(org, 1, "Police", 150000000); },
                               [](cmcOrganisation& org) { AddGroup(org, 0, "Police", 150000000); },
                               // Either group could be the one that moved; the earlier one of the
                               // first document keeps its place.
                               {"Group Police: moved from 1 to 0"}},
                      DiffCase{"RemovedGroup",
                               [](cmcOrganisation& org) { AddGroup(org, 1, "Police", 150000000); },
                               nullptr,
                               {"Group Police: removed, with 1 channel"}},
                      DiffCase{
                          "BankEntry",
                          [](cmcOrganisation& org) { AddBank(org, 0); },
                          [](cmcOrganisation& org) { AddBank(org, 162550000); },
                          {"Basic search bank AIR, CH entry 0: Frequency 145.000000 → 162.550000"}},
                      DiffCase{"AddedBank",
                               nullptr,
                               [](cmcOrganisation& org) { AddBank(org, 0); },
                               {"Basic search bank AIR: added at 0"}},
                      DiffCase{"LinkEdges",
                               nullptr,
                               [](cmcOrganisation& org) {
                                   // Bit 7 at offset 4 * 2 from LinkBits is reported as edge 7 of
                                   // program search link 2.
                                   memmap::PutBit(org.Image().Data(), memmap::LinkBits + 4 * 2, 7,
                                                  true);
                               },
                               {"Program search link 2: Edge (blank) → 7"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The band memories are on no sheet: their bytes are named by address.
TEST_F(DiffTest, BytesNoSheetShowsAreNamedByAddress) {
    Document a, b;
    // Neither document is reopened here, so the diff sees the raw byte that was changed.
    const int address = memmap::BandMemoryAddress(11) + 2;
    // Only the low bit is flipped; for a byte of 0x00 the line reads "address N: 00 → 01", with N
    // in decimal and the bytes in two-digit hex.
    b.image.SetByte(address, a.image.GetByte(address) ^ 0x01);
    const std::vector<clsImageDifference> differences =
        DiffDocuments(*a.organisation, *b.organisation);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].where, "Band memories");
    char what[64];
    std::snprintf(what, sizeof what, "address %d: %02X → %02X", address, a.image.GetByte(address),
                  b.image.GetByte(address));
    EXPECT_EQ(differences[0].what, what);
}

// The open document against a file, as File > Compare with... shows it: from the file's
// value to the document's.
TEST_F(DiffTest, TheDocumentIsComparedWithAFileOnACopy) {
    // The file holds the unchanged default document, and the open document's channel 1 moves from
    // 433 to 434 MHz.
    const std::string file = WriteFile("saved.tcf", nullptr);
    Document document;
    SetFrequency(*document.organisation, 1, 434000000);
    cmcEeprom before;
    before.Assign(document.image);
    std::vector<clsImageDifference> differences;
    // The file is the first side, so the text runs from the file's 433 to the document's 434.
    ASSERT_EQ(CompareDocumentWithFile(*document.organisation, file, false, differences), 0);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].Text(),
              "Group Initial, channel 1-0: Frequency 433.000000 → 434.000000");
    // The compare works on a copy: the document's image still equals the copy taken before the
    // call.
    EXPECT_FALSE(document.image.IsDifferent(before));

    testenv::writeFile(temp.file("bad.tcf"), "not a clone data file\r\n");
    EXPECT_NE(
        CompareDocumentWithFile(*document.organisation, temp.file("bad.tcf"), false, differences),
        0);
    // differences held one entry from the earlier call; a failed compare leaves it empty.
    EXPECT_TRUE(differences.empty());
    // The failure is also reported to the user through the platform's messages.
    EXPECT_FALSE(platform.messages.shown().empty());
}

// The CLI prints one line per difference, the same text as in-process, with status 1 when the
// files differ and 0 with empty output when they are equal.
TEST_F(DiffTest, CliPrintsTheDifferencesAndExitsOneWhenTheyDiffer) {
    const std::string a = WriteFile("a.tcf", nullptr);
    const std::string b = WriteFile("b.tcf", ThreeChanges);
    const CliRun different = RunPelhamCli("diff --destination 0 " + a + " " + b, temp);
    EXPECT_EQ(different.status, 1) << different.errors;
    std::string expected;
    for (const std::string& line : Lines(nullptr, ThreeChanges))
        expected += line + "\n";
    EXPECT_EQ(different.output, expected);
    // All three edits fall on named sheets, so no raw-address line appears.
    EXPECT_EQ(different.output.find("address"), std::string::npos);

    const CliRun equal = RunPelhamCli("diff --destination 0 " + a + " " + a, temp);
    EXPECT_EQ(equal.status, 0) << equal.errors;
    EXPECT_EQ(equal.output, "");
}

TEST_F(DiffTest, CliRefusesAWrongCommandLineAndNamesAFileItCannotRead) {
    const std::string a = WriteFile("a.tcf", nullptr);
    // One file alone, or --port together with two files, is a usage error (64).
    EXPECT_EQ(RunPelhamCli("diff " + a, temp).status, 64);
    EXPECT_EQ(RunPelhamCli("diff --port /dev/null " + a + " " + a, temp).status, 64);
    testenv::writeFile(temp.file("bad.tcf"), "not a clone data file\r\n");
    // An unreadable second file gives status 2, nothing on standard output and a message on
    // standard error.
    const CliRun bad = RunPelhamCli("diff --destination 0 " + a + " " + temp.file("bad.tcf"), temp);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.output, "");
    EXPECT_FALSE(bad.errors.empty());
}

// The receiver in place of the first file: read whole over the cable, then compared.
TEST_F(DiffTest, CliComparesTheReceiverWithAFile) {
    const std::string a = WriteFile("a.tcf", nullptr);
    const std::string b = WriteFile("b.tcf", ThreeChanges);
    // The simulator serves a.tcf as the receiver's memory on its port, and XDG_CONFIG_HOME points
    // the configuration folder into the test's temporary folder.
    SimProcess sim({"--image", a});
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + temp.path().string()};
    const std::string cli = (testenv::binaryFolder() / "pelham-cli").string();
    // The receiver, read whole, matches a.tcf: status 0 and no output.
    const CloneToolResult same =
        RunCloneTool({cli, "diff", "--destination", "0", "--port", sim.Port(), a}, env);
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");
    // Against b.tcf the receiver is the first side, so the line runs from its 145 MHz to the
    // file's 146.01.
    const CloneToolResult different =
        RunCloneTool({cli, "diff", "--destination", "0", "--port", sim.Port(), b}, env);
    EXPECT_EQ(different.status, 1) << different.err;
    EXPECT_NE(different.out.find("Group Initial, channel 0-0: Frequency 145.000000 → 146.010000"),
              std::string::npos)
        << different.out;
}

TEST_F(DiffTest, CliReportsAReceiverThatCannotBeRead) {
    const std::string a = WriteFile("a.tcf", nullptr);
    // The simulator is set not to answer; the CLI ends with status 6 and the message on standard
    // error only.
    SimProcess sim({"--fault", "no-answer"});
    const CloneToolResult result =
        RunCloneTool({(testenv::binaryFolder() / "pelham-cli").string(), "diff", "--destination",
                      "0", "--port", sim.Port(), a},
                     {"XDG_CONFIG_HOME=" + temp.path().string()});
    EXPECT_EQ(result.status, 6) << result.err;
    EXPECT_NE(result.err.find("No answer from receiver."), std::string::npos);
    EXPECT_EQ(result.out, "");
}

} // namespace
