// updraft-art OUTDIR [--sheet FILE.png]: draws the game's images into OUTDIR/assets/.

#include "image_io.h"
#include "sheet.h"
#include "sprites.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string outdir;
    std::string sheet;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sheet" && i + 1 < argc)
            sheet = argv[++i];
        else if (outdir.empty() && arg.rfind("--", 0) != 0)
            outdir = arg;
        else {
            outdir.clear();
            break;
        }
    }
    if (outdir.empty()) {
        std::cerr << "usage: updraft-art OUTDIR [--sheet FILE.png]\n";
        return 2;
    }

    try {
        namespace fs = std::filesystem;
        const fs::path assets_dir = fs::path(outdir) / "assets";
        fs::create_directories(assets_dir);
        const auto assets = art::draw_assets();
        for (const art::Asset& a : assets)
            art::write_bmp(a.image, (assets_dir / (a.name + ".bmp")).string());
        if (!sheet.empty()) {
            const fs::path parent = fs::path(sheet).parent_path();
            if (!parent.empty())
                fs::create_directories(parent);
            art::write_png(art::contact_sheet(assets), sheet);
        }
    } catch (const std::exception& e) {
        std::cerr << "updraft-art: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
