// updraft-art OUTDIR [--sheet FILE.png] [--icons DIR --icon-name NAME] [--ico FILE.ico]: draws
// the game's images into OUTDIR/assets/ and the window's icon into OUTDIR/icon.bmp, the
// application icon into DIR/<N>x<N>/apps/NAME.png at each size, and the same sizes into one
// Windows icon file.

#include "icon.h"
#include "image_io.h"
#include "sheet.h"
#include "sprites.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// Reads the command line, then draws and saves the assets, the window icon and whichever of the
// sheet, the icon set and the .ico were asked for. The assets are drawn once and shared between
// the BMP files and the contact sheet, while icons are drawn afresh at each size. Exit status is 2
// for bad usage, 1 when drawing or writing throws, and 0 otherwise.
int main(int argc, char** argv) {
    std::string outdir;
    std::string sheet;
    std::string icons;
    std::string icon_name;
    std::string ico;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option matches only when a value follows it. A trailing "--sheet" drops through to
        // the last branch, since it cannot be taken for OUTDIR either.
        if (arg == "--sheet" && i + 1 < argc)
            sheet = argv[++i];
        else if (arg == "--icons" && i + 1 < argc)
            icons = argv[++i];
        else if (arg == "--ico" && i + 1 < argc)
            ico = argv[++i];
        else if (arg == "--icon-name" && i + 1 < argc)
            icon_name = argv[++i];
        else if (outdir.empty() && arg.rfind("--", 0) != 0)
            outdir = arg;
        else {
            // An empty outdir is the mark of bad usage tested below, and stopping here keeps a
            // later argument from filling it again.
            outdir.clear();
            break;
        }
    }
    // --icons and --icon-name make sense only together, so giving just one is refused.
    if (outdir.empty() || icons.empty() != icon_name.empty()) {
        std::cerr << "usage: updraft-art OUTDIR [--sheet FILE.png] [--icons DIR --icon-name NAME] "
                     "[--ico FILE.ico]\n";
        return 2;
    }

    try {
        namespace fs = std::filesystem;
        const fs::path assets_dir = fs::path(outdir) / "assets";
        // This creates OUTDIR as well, which writing icon.bmp relies on.
        fs::create_directories(assets_dir);
        const auto assets = art::draw_assets();
        for (const art::Asset& a : assets)
            art::write_bmp(a.image, (assets_dir / (a.name + ".bmp")).string());
        art::write_bmp(art::icon(art::window_icon_size), (fs::path(outdir) / "icon.bmp").string());
        if (!sheet.empty()) {
            // A bare file name has an empty parent, and then there is no directory to create.
            const fs::path parent = fs::path(sheet).parent_path();
            if (!parent.empty())
                fs::create_directories(parent);
            art::write_png(art::contact_sheet(assets), sheet);
        }
        if (!icons.empty()) {
            for (const int size : art::icon_sizes) {
                const std::string side = std::to_string(size);
                const fs::path dir = fs::path(icons) / (side + "x" + side) / "apps";
                fs::create_directories(dir);
                art::write_png(art::icon(size), (dir / (icon_name + ".png")).string());
            }
        }
        if (!ico.empty()) {
            std::vector<art::Canvas> sizes;
            for (const int size : art::icon_sizes)
                sizes.push_back(art::icon(size));
            // No directory is created for this file, so its parent must already exist.
            art::write_ico(sizes, ico);
        }
    } catch (const std::exception& e) {
        std::cerr << "updraft-art: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
