// pelham-cli print FILE.tcf (--sheet SHEET | --all) -o OUT.pdf [--paper A4|Letter] [--layout L]: lays
// the sheets out on pages as File > Print does and writes them to a PDF file. It draws on
// the offscreen display: no window is shown and no display is needed. --all prints every
// sheet of the navigation tree in tree order. An existing OUT.pdf is replaced only once
// the new file is complete.

#include "CliDocument.h"

#include "app/indProcess.h"
#include "catalogue/cmcGTex.h"
#include "events/cmcEvents.h"
#include "model/datClipCh.h"
#include "model/indCellLogic.h"
#include "print/cuiPrinter.h"
#include "settings/indEnviron.h"
#include "sheet/view/cuiTree.h"

#include <QIcon>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace {

// The binding of the tree node behind a SHEET name, its number taken from the tree's
// branch lists; nothing for an unknown name or a record the document lacks.
std::optional<std::string> Binding(const std::string& name, const iuiTree& tree) {
    // Fixed sheet names map straight to fixed bindings.
    struct Plain {
        const char* name;
        const char* binding;
    };
    static const Plain plain[] = {{"categories", "CategoryOp"},
                                  {"edges", "ScanEdge"},
                                  {"autowrite", "AutoMWCH"},
                                  {"banks", "BasicOp"},
                                  {"common", "0"}};
    for (const Plain& p : plain)
        if (name == p.name) return std::string(p.binding);
    struct Numbered {
        const char* prefix;
        const char* binding;
        const std::vector<int>* branches; // none: the number is the binding's own
        int limit;
    };
    // A numbered name picks the Nth entry of the tree's branch list, while link: uses the number
    // itself, from 0 to 9. For example, group:2 with Groups() = {4,7,9} gives "Group 9", link:3
    // gives "ScanLink 3", and link:10 gives nothing.
    const Numbered numbered[] = {{"category:", "Category ", &tree.Categories(), 0},
                                 {"group:", "Group ", &tree.Groups(), 0},
                                 {"link:", "ScanLink ", nullptr, 10},
                                 {"bank-ch:", "BasicCH ", &tree.Banks(), 0},
                                 {"bank-pg:", "BasicPG ", &tree.Banks(), 0}};
    for (const Numbered& p : numbered) {
        const std::optional<int> number = CliSheetNumber(name, p.prefix);
        // Names without this prefix go on to the next entry. Once a prefix matches, an
        // out-of-range number ends the search with nothing.
        if (!number) continue;
        const int n = *number;
        const int count = p.branches ? static_cast<int>(p.branches->size()) : p.limit;
        if (n < 0 || n >= count) return std::nullopt;
        return p.binding + std::to_string(p.branches ? (*p.branches)[size_t(n)] : n);
    }
    return std::nullopt;
}

// Sheet addresses hold a binding after their first comma; the first address whose remainder equals
// the binding exactly is returned.
std::optional<std::string> AddressOf(const std::string& binding, const iuiTree& tree) {
    for (const std::string& address : tree.SheetAddresses()) {
        const size_t comma = address.find(',');
        if (comma != std::string::npos && address.substr(comma + 1) == binding) return address;
    }
    return std::nullopt;
}

void ShowFileError(const char* key) {
    std::fprintf(stderr, "%s\n", cmcGTex::Process().GetText(key).c_str());
}

// Writes the pages through a file that replaces the old one only when complete.
int WritePdf(cuiPrinter& printer, const std::vector<cuiPrintPage>& pages, const QString& path,
             const QPageSize& paper) {
    // QSaveFile writes to a temporary file, and an existing OUT.pdf is replaced only by commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ShowFileError("GI_Mess_FileErr_FileOpen");
        return Exit_Trouble;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setCreator(QString::fromStdString(cmcGTex::Process().GetText("GI_Sys_AppTitleRev")));
        pdf.setPageSize(paper);
        // The printer takes its page geometry from the PDF device that has just been given the
        // paper size.
        printer.TakePageSize(pdf);
        cuiPageWriter writer(printer, pdf, static_cast<int>(pages.size()));
        for (const cuiPrintPage& page : pages)
            writer.Write(page);
        if (!writer.Finish()) {
            // Cancelling leaves any existing file at the path untouched.
            file.cancelWriting();
            ShowFileError("GI_Mess_FileErr_FileAccess");
            return Exit_Trouble;
        }
    }
    // Commit can still fail after every page was written; the old file then stays in place.
    if (!file.commit()) {
        ShowFileError("GI_Mess_FileErr_FileAccess");
        return Exit_Trouble;
    }
    return 0;
}

// The layout of wide sheets a --layout names; without one, the layout chosen last in the
// program's print preview.
std::optional<cuiPrintLayout> LayoutNamed(const std::optional<std::string>& name) {
    // Without --layout, the stored layout is returned, and an unknown name gives nothing, which
    // the caller reports as a usage error.
    if (!name) return cuiStoredPrintLayout();
    if (*name == "fit") return cuiPrintLayout::Fit;
    if (*name == "landscape") return cuiPrintLayout::Landscape;
    if (*name == "bands") return cuiPrintLayout::Bands;
    return std::nullopt;
}

int RunPrint(const CliArgs& args) {
    if (args.positional.size() != 1)
        return CliUsageError("print", "print takes one clone data file");
    const auto sheetName = args.value("--sheet");
    // Giving both --sheet and --all, or neither, is refused.
    if (sheetName.has_value() == args.has("--all"))
        return CliUsageError("print", "print takes either --sheet SHEET or --all");
    const auto out = args.value("-o");
    if (!out || out->empty()) return CliUsageError("print", "print needs -o OUT.pdf");
    const std::string paperName = args.value("--paper").value_or("A4");
    if (paperName != "A4" && paperName != "Letter")
        return CliUsageError("print", "--paper takes A4 or Letter");
    const std::optional<cuiPrintLayout> layout = LayoutNamed(args.value("--layout"));
    if (!layout) return CliUsageError("print", "--layout takes fit, landscape or bands");

    CliDocument document;
    if (int code = document.Open(args, "print", args.positional[0]); code != 0) return code;
    // The output path is checked after the document opens but before anything is laid out.
    if (CliSaveRefusal(*out)) {
        ShowFileError("GI_Mess_FileErr_FileOpen");
        return Exit_Trouble;
    }
    // The cell logic is built over the opened document with a clipboard local to this run, and
    // installed before the tree and sheets are built.
    datClipCh clipboard;
    indCellDocument parts;
    parts.organisation = &document.Organisation();
    parts.clipboard = &clipboard;
    parts.events = &document.Events();
    parts.destination = &document.Destination();
    parts.japaneseNames = document.JapaneseText();
    indCellLogic logic(parts);
    logic.Install();

    cmcGTex& catalogue = cmcGTex::Process();
    // The icon callback returns empty icons, since nothing is shown.
    iuiTree tree(
        catalogue, document.Events(), document.Organisation(), [](int, int) { return QIcon(); },
        nullptr);
    tree.Build();
    // The tree is built and RebuildBranches is sent before any sheet name is resolved, because
    // Binding and AddressOf read the tree's branch lists and addresses.
    document.Events().Send(ev::RebuildBranches);

    std::vector<std::string> addresses;
    if (sheetName) {
        const auto binding = Binding(*sheetName, tree);
        const auto address = binding ? AddressOf(*binding, tree) : std::nullopt;
        if (!address)
            return CliUsageError("print", "--sheet takes a sheet of the document, such as "
                                          "group:0 or edges");
        addresses.push_back(*address);
    } else {
        // --all takes every sheet address in the order the tree gives them.
        addresses = tree.SheetAddresses();
    }

    cuiSheetServices services;
    services.catalogue = &catalogue;
    services.events = &document.Events();
    services.organisation = &document.Organisation();
    services.destination = document.Destination().Index();
    // The lambda holds the tree by reference, so the tree must outlive the layout and writing
    // below, which it does within this function.
    services.positionOf = [&tree](char kind, int number) { return tree.PositionOf(kind, number); };
    // The settings are opened read-only with no arguments; only the printer font size is taken
    // from them.
    const indEnviron settings(indProcess::MutexName, indProcess::SettingsKey,
                              indProcess::SettingsKey, {}, indEnviron::Access::ReadOnly);
    cuiPrinter printer(services, cuiPrintFrame::FromCatalogue(catalogue));
    printer.SetFontPoints(settings.printerFontSize);
    printer.SetLayout(*layout);
    const QPageSize paper(paperName == "A4" ? QPageSize::A4 : QPageSize::Letter);
    // The page size is handed to the printer in pixels at the printer's own resolution, so layout
    // matches the PDF pages.
    printer.SetPageSize(QPageSize::sizePixels(paper.id(), cuiPrinter::Resolution));
    // Every page is laid out before the file is opened, and WritePdf only draws the finished list.
    const std::vector<cuiPrintPage> pages = cuiLayOutSheets(printer, addresses);
    return WritePdf(printer, pages, QString::fromStdString(*out), paper);
}

const CliRegistration registration(
    {"print",
     "FILE.tcf (--sheet SHEET | --all) -o OUT.pdf [--paper A4|Letter] "
     "[--layout fit|landscape|bands]",
     "--sheet= --all -o= --paper= --layout=", RunPrint,
     "Writes the pages File > Print would print to a PDF file, with no display.", true});

} // namespace
