#pragma once

// What the benchmarks of the view layer share: the offscreen application and the program
// on the fake platform with a full image, every channel in the first group.

#include "app/indMain.h"
#include "app/indProcess.h"
#include "events/cmcEvMan.h"
#include "events/cmcEvents.h"
#include "model/cmcMemoryMap.h"
#include "model/cmcOrganisation.h"
#include "platform/fake/cmcFakePlatform.h"
#include "sheet/view/cuiSheetAddress.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryFile>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

inline const char* const GroupSheet = "[St_CNBank]GI_Sheet_MemoryCH,Group 0";

// The offscreen display has one screen of 800x800 pixels unless told otherwise, and the main
// window is fitted to its screen: the benchmarks give it a desktop's screen instead.
inline void UseDesktopScreen() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform != "offscreen") return;
    static QTemporaryFile config;
    if (!config.open()) return;
    config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,
        "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

inline QApplication& Application() {
    UseDesktopScreen();
    static int argc = 1;
    static char name[] = "pelham_bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

// The size of the main window's sheet pane on a common desktop.
inline constexpr int SheetWidth = 1280, SheetHeight = 900;

inline void ShowAtWindowSize(QWidget& widget) {
    widget.resize(SheetWidth, SheetHeight);
    widget.show();
    QApplication::processEvents();
}

// Checks what a painting benchmark painted, so that its figure never stands for an empty
// or tiny image: the grid's viewport painted once more over a colour no cell uses must
// leave no pixel of that colour, and must hold text. Records the size and the rows shown
// as counters; a benchmark that painted nothing reports an error.
inline void CheckPainted(benchmark::State& state, QWidget& viewport, int rowsShown) {
    QImage image(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb unpainted = qRgb(255, 0, 255);
    image.fill(unpainted);
    viewport.render(&image);
    long blank = 0, ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == unpainted) ++blank;
            else if (qGray(line[x]) < 96) ++ink;
        }
    }
    state.counters["width_px"] = image.width();
    state.counters["height_px"] = image.height();
    state.counters["rows_shown"] = rowsShown;
    if (image.width() < SheetWidth / 2 || image.height() < SheetHeight / 2)
        state.SkipWithError(("painted only " + std::to_string(image.width()) + "x" +
                             std::to_string(image.height()) + " pixels")
                                .c_str());
    else if (blank > 0)
        state.SkipWithError("part of the viewport was never painted");
    else if (rowsShown < 10 || ink < 20 * rowsShown)
        state.SkipWithError("the painted page holds no rows of text");
}

// The program on the fake platform, destination 1, every channel in the first group.
struct clsFullProgram {
    clsFullProgram() {
        process = std::make_unique<indProcess>();
        indMain& main = process->Main();
        main.ReceiverInformation()[indMain::InfoDestinationByte] = 1;
        process->Events().Send(ev::AdoptDestination);
        uint8_t* bytes = main.WorkingImage().Data();
        for (int slot = 0; slot < memmap::Channels; ++slot) {
            std::copy(bytes + memmap::ChannelAddress(0),
                      bytes + memmap::ChannelAddress(0) + memmap::ChannelSize,
                      bytes + memmap::ChannelAddress(slot));
            memmap::Put32(bytes, memmap::OrganisationWords + 4 * slot, uint32_t(slot % 100) << 2);
            memmap::Put16(bytes, memmap::OrderList + 2 * slot, uint16_t(slot));
            memmap::PutBit(bytes, memmap::ChannelEmptyBits, slot, false);
        }
        main.Organisation().Adopt();
    }

    cuiSheetServices Services() {
        cuiSheetServices services;
        services.catalogue = &process->Text();
        services.events = &process->Events();
        services.organisation = &process->Main().Organisation();
        services.destination = 1;
        return services;
    }

    // The group's sheet shown as a window of a real size and laid out, as on a desktop, so
    // that its grid's viewport is the size a user sees.
    std::unique_ptr<cuiSheet> OpenSheet() {
        auto sheet = cuiCreateSheet(GroupSheet, Services(), nullptr);
        ShowAtWindowSize(*sheet);
        sheet->Open();
        QApplication::processEvents();
        return sheet;
    }

    cmcFakePlatform platform;
    std::unique_ptr<indProcess> process;
};
