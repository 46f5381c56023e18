/*
 * Builds the world the cell-logic tests drive. It holds a default image with its organisation, a
 * saved copy for detecting changes, a catalogue and event manager installed process-wide, and an
 * indCellLogic wired to fakes that record pick lists, sort and fill offers and commands. Each
 * helper builds a cell and a capsule for one user action and hands them to Run, which loops the
 * logic and packs the capsule's final state into a CellResult. OnEvent carries out organisation
 * requests and counts or records the rest. FillChannels rewrites the channel area of the image
 * directly and then adopts it again.
 */
#include "FakeSheet.h"

#include "events/cmcEvents.h"
#include "model/cmcDefaultImages.h"
#include "model/cmcMemoryMap.h"
#include "model/cmcOrganisationEvents.h"

FakeDocument::FakeDocument(cmcOrganisation& organisation, cmcEeprom& saved)
    : organisation_(organisation), saved_(saved) {}

// Counts every check. Once modified is true it stays true and the image is no longer compared, so
// undoing an edit does not clear the flag.
bool FakeDocument::CheckModified() {
    ++checks;
    if (!modified && organisation_.Image().IsDifferent(saved_)) modified = true;
    return modified;
}

CellWorld::CellWorld(int installed, cmcTextTransfer* transfer)
    : destination(installed), organisation(image, &destination), document(organisation, saved) {
    catalogue.Attach(EnglishTable());
    // The catalogue and the event manager are installed process-wide, so the last world
    // constructed is the one they serve.
    cmcGTex::SetProcess(&catalogue);
    events = std::make_unique<cmcEvMan>();
    cmcEvMan::SetProcess(events.get());
    events->Subscribe(OnEvent, this);
    // The image is sized and filled for the destination, adopted by the organisation, and then
    // copied to saved, so modified starts false.
    image.SetSize(ImageSize);
    FillDefaultImage(image, installed);
    organisation.Adopt();
    saved.Assign(image);
    indCellDocument parts;
    parts.organisation = &organisation;
    parts.clipboard = &clipboard;
    parts.transfer = transfer;
    parts.commands = &document;
    parts.events = events.get();
    parts.catalogue = &catalogue;
    parts.cache = &cache;
    parts.destination = &destination;
    // Instead of opening a list, the fake records the list's name for the test to compare.
    parts.openPickList = [this](cmcCellCapsule&, const std::string& list) {
        pickLists.push_back(list);
    };
    parts.receiverInformation = [this] { return receiverInformation; };
    // The sort and fill questions return the preset answers and keep each offer for inspection.
    parts.askSort = [this](const clsSortOffer& offer) {
        sortOffers.push_back(offer);
        return sortAnswer;
    };
    parts.askFill = [this](const clsFillOffer& offer) {
        fillOffers.push_back(offer);
        return fillAnswer;
    };
    logic = std::make_unique<indCellLogic>(parts);
}

// Unsubscribes and clears both process-wide pointers, so later code does not reach this world's
// members after it is gone.
CellWorld::~CellWorld() {
    events->Unsubscribe(OnEvent, this);
    cmcEvMan::SetProcess(nullptr);
    cmcGTex::SetProcess(nullptr);
}

void CellWorld::OnEvent(void* context, const cmcEvent& event) {
    auto& world = *static_cast<CellWorld*>(context);
    // Channel-list requests are answered with set_ only when answers_ is true; otherwise they go
    // unanswered.
    if (event.code == ev::AskChannelList && world.answers_) world.events->Answer(world.set_);
    // Codes from InsertCategory to DeleteBasicEntry are organisation requests, carried out on this
    // world's organisation.
    if (event.code >= ev::InsertCategory && event.code <= ev::DeleteBasicEntry)
        HandleOrganisationEvent(world.organisation, world.events.get(), event.code, event.a,
                                event.b);
    if (event.code == ev::RowAdded) ++world.rowsAdded;
    if (event.code == ev::RowRemoved) ++world.rowsRemoved;
    if (event.code == ev::StatusText) world.statusTexts.push_back(event.Text());
    // Codes from CategoryInserted to LinkRenamed are tree notifications, recorded in order.
    if (event.code >= ev::CategoryInserted && event.code <= ev::LinkRenamed)
        world.treeEvents.push_back(event.code);
    if (event.code == ev::MenuClearItems)
        world.menuEvents.push_back("clear " + std::to_string(event.b));
    if (event.code == ev::MenuBuildItems)
        world.menuEvents.push_back("build " + std::to_string(event.b) + " " + event.Text());
}

cmcCellObj CellWorld::MakeCell(int logicId, int index) const {
    cmcCellObj cell;
    cell.cellType = cellType_;
    cell.logicId = logicId;
    cell.index = index;
    return cell;
}

// Plays the sheet's loop: the logic runs, a jump moves to another cell of the same kind, a
// repeated key is fed again (a few times at most, as a user holding a key would).
CellResult CellWorld::Run(cmcCellObj& cell, cmcCellCapsule& capsule) {
    CellResult result;
    capsule.cell = &cell;
    // Every repaint mask from every pass is appended, so tests read the last one with back().
    capsule.onRepaint = [&result](cmcCellCapsule&, int mask) { result.masks.push_back(mask); };
    indActiveCell context;
    // At most four passes: a repeated key is fed again only that often.
    for (int pass = 0; pass < 4; ++pass) {
        result.action = logic->Run(context, capsule, true);
        // Keeps the last non-empty said text; notTaken stays true once any pass sets it.
        if (!capsule.saidText.empty()) result.said = capsule.saidText;
        result.notTaken = result.notTaken || capsule.notTaken;
        const int repeat = capsule.repeatKey;
        // A jump moves the cell itself, so the next pass and the returned logicId and index name
        // the target cell.
        if (capsule.jumpRequest) {
            cell.cellType = capsule.jumpType;
            cell.logicId = capsule.jumpLogic;
            cell.index = capsule.jumpIndex;
        }
        if (!repeat) break;
        const auto keep = capsule.onRepaint;
        const unsigned range = capsule.rangeFlags;
        // Reset clears the capsule, so the cell, the repaint callback and the range are put back,
        // with RangeSelect dropped, before the repeated key is fed.
        capsule.Reset();
        capsule.cell = &cell;
        capsule.onRepaint = keep;
        capsule.rangeFlags = range & ~cmcCellCapsule::RangeSelect;
        capsule.keyCode = repeat;
    }
    // The result is read from the capsule after the last pass.
    result.text = capsule.displayText;
    result.selStart = capsule.editSelStart;
    result.selLength = capsule.editSelLength;
    result.state = capsule.stateFlags;
    result.markPosition = capsule.markPosition;
    result.logicId = cell.logicId;
    result.index = cell.index;
    result.selected = capsule.rangeFlags & cmcCellCapsule::RangeSelect;
    result.rangeLow = capsule.rangeLow;
    result.rangeHigh = capsule.rangeHigh;
    return result;
}

CellResult CellWorld::Query(int logicId, int index) {
    cmcCellObj cell = MakeCell(logicId, index);
    cmcCellCapsule capsule;
    return Run(cell, capsule);
}

CellResult CellWorld::Key(int logicId, int index, int key, int low, int high) {
    cmcCellObj cell = MakeCell(logicId, index);
    cmcCellCapsule capsule;
    SelectRows(capsule, low, high);
    capsule.keyCode = key;
    return Run(cell, capsule);
}

void CellWorld::SelectRows(cmcCellCapsule& capsule, int low, int high) {
    // A negative low means no selected range, and the capsule's range fields stay at their reset
    // values.
    if (low < 0) return;
    capsule.rangeFlags = cmcCellCapsule::RangeActive;
    capsule.rangeLow = low;
    capsule.rangeHigh = high;
}

CellResult CellWorld::Type(int logicId, int index, const std::string& text, int low, int high) {
    cmcCellObj cell = MakeCell(logicId, index);
    cmcCellCapsule capsule;
    SelectRows(capsule, low, high);
    capsule.inputMode = cmcCellCapsule::TextEntered;
    capsule.inputText = text;
    return Run(cell, capsule);
}

// The chosen value travels as the index of a CT_Null Flex0 item, given as the parent capsule of a
// ListChoice on the target cell.
CellResult CellWorld::Choose(int logicId, int index, int value, int low, int high) {
    cmcCellObj item;
    item.cellType = CT_Null;
    item.logicId = Flex0;
    item.index = value;
    cmcCellCapsule itemCapsule;
    itemCapsule.cell = &item;
    cmcCellObj cell = MakeCell(logicId, index);
    cmcCellCapsule capsule;
    SelectRows(capsule, low, high);
    capsule.inputMode = cmcCellCapsule::ListChoice;
    capsule.parentCapsule = &itemCapsule;
    return Run(cell, capsule);
}

CellResult CellWorld::Command(int logicId, int index, int command, int low, int high,
                              bool wholeNames) {
    cmcCellObj cell = MakeCell(logicId, index);
    cmcCellCapsule capsule;
    capsule.operation = command;
    SelectRows(capsule, low, high);
    if (wholeNames) capsule.rangeFlags |= cmcCellCapsule::RangeWholeBlocks;
    return Run(cell, capsule);
}

// Runs a popup-menu item with the acted-on cell as its parent and returns Flag(2), which the menu
// tests read as disabled.
bool CellWorld::Disabled(int logicId, int index, int command) {
    cmcCellObj acted = MakeCell(logicId, index);
    cmcCellCapsule actedCapsule;
    actedCapsule.cell = &acted;
    cmcCellObj item;
    item.cellType = CT_PopupMenu;
    item.logicId = command;
    cmcCellCapsule capsule;
    capsule.cell = &item;
    capsule.parentCapsule = &actedCapsule;
    indActiveCell context;
    logic->Run(context, capsule, false);
    return item.Flag(2);
}

// The opener cell is passed as parent, so the logic answers for item itemIndex of the list that
// cell opens.
CellResult CellWorld::ListItem(int openerLogic, int openerIndex, int itemLogic, int itemIndex) {
    cmcCellObj opener = MakeCell(openerLogic, openerIndex);
    cmcCellCapsule openerCapsule;
    openerCapsule.cell = &opener;
    cmcCellObj item;
    item.cellType = CT_Null;
    item.logicId = itemLogic;
    item.index = itemIndex;
    cmcCellCapsule capsule;
    capsule.parentCapsule = &openerCapsule;
    return Run(item, capsule);
}

// Starts from the organisation's record object and loads slot index of the given kind into the
// copy.
datCh CellWorld::Load(uint32_t kind, int index) {
    datCh record = organisation.Record();
    record.Load(kind, index);
    return record;
}

// Lays out channels group by group in consecutive slots. For example, {2, 1} puts slots 0 and 1 in
// group 0 and slot 2 in group 1, and marks every later slot empty.
void FillChannels(CellWorld& world, const std::vector<int>& channelsPerGroup) {
    uint8_t* bytes = world.image.Data();
    datCh channel = world.organisation.Record();
    channel.Load(datKind::Mch, 0); // the default image's first channel as the pattern
    int slot = 0;
    for (size_t g = 0; g < channelsPerGroup.size(); ++g) {
        for (int i = 0; i < channelsPerGroup[g]; ++i, ++slot) {
            // Each slot gets the first 14 bytes of slot 0's channel; for slot 0 this copies onto
            // itself.
            const int address = memmap::ChannelAddress(slot);
            std::copy(bytes + memmap::ChannelAddress(0), bytes + memmap::ChannelAddress(0) + 14,
                      bytes + address);
            // The organisation word packs the group above bit 13 and the slot above bit 2: group
            // 1, slot 5 gives 8192 + 20 = 0x2014.
            memmap::Put32(bytes, memmap::OrganisationWords + 4 * slot,
                          uint32_t(g) << 13 | uint32_t(slot) << 2);
            memmap::Put16(bytes, memmap::OrderList + 2 * slot, uint16_t(slot));
            memmap::PutBit(bytes, memmap::ChannelEmptyBits, slot, false);
            // Names and name numbers are blank-filled (16 and 3 bytes), so no filled channel
            // starts with a name.
            std::fill(bytes + memmap::NameTextAddress(slot),
                      bytes + memmap::NameTextAddress(slot) + 16, ' ');
            std::fill(bytes + memmap::NameNumberAddress(slot),
                      bytes + memmap::NameNumberAddress(slot) + 3, ' ');
        }
    }
    // Slots past the filled ones leave the order list and are marked empty, with the empty
    // organisation word.
    for (int rest = slot; rest < memmap::Channels; ++rest) {
        memmap::Put16(bytes, memmap::OrderList + 2 * rest, memmap::NoSlot);
        memmap::PutBit(bytes, memmap::ChannelEmptyBits, rest, true);
        memmap::Put32(bytes, memmap::OrganisationWords + 4 * rest, memmap::EmptyOrganisationWord);
    }
    // The organisation adopts the rewritten bytes, and the saved copy is taken afterwards, so the
    // fill itself does not count as a modification.
    world.organisation.Adopt();
    world.saved.Assign(world.image);
}
