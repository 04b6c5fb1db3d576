// Golden frames: larger scenes drawn and compared by the CRC-32 of each frame and the nuclide it
// picks, so that any change to the renderer's output is noticed. tools/update_render_golden.sh
// rewrites tests/golden/render_frames.txt; NUCLIDE3D_GOLDEN_IMAGES=dir also writes each frame as
// a picture to look at.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/platform.h"
#include "render/pick.h"
#include "render/redraw.h"
#include "support/frame_checksum.h"
#include "support/test_fixtures.h"

namespace nuclide3d::testing {
namespace {

// One golden scene: the camera view, the seed passed to NuclideBand to build the chart, and the
// label and side-face switches set before the frame is drawn.
struct Scene {
    support::View view;
    uint32_t seed;
    uint8_t labelsOn;
    uint8_t sideFacesOn;
};

// Neighbouring scenes with the same seed share one chart load, so grouping by seed saves reloads.
// View names are the keys of the golden file and must differ, or one scene's line replaces
// another's.
const Scene kScenes[] = {
    {support::WholeChart(), 0, 1, 1},
    {support::LowCloseUp(), 0, 1, 1},
    {support::Grazing(), 0, 1, 1},
    {support::ViewFrom("grazing-walls-off", -200, -150, -150, 160, -20), 0, 1, 0},
    {support::ViewFrom("turned-oblique", 3200, -800, -300, -156, -50), 0, 0, 1},
    {support::ViewFrom("from-below", 1416, 300, 700, 100, 200), 0, 1, 1},
    {support::ViewFrom("scrambled-whole", 1416, -2700, 952, 0, -256), 5, 1, 1},
    {support::ViewFrom("scrambled-inside", 1500, -30, 900, 150, -30), 5, 1, 1},
};

// Built from NUCLIDE3D_SOURCE_DIR, so the golden file is read and rewritten in the source tree
// rather than the build directory.
std::string GoldenPath() {
    return std::string(NUCLIDE3D_SOURCE_DIR) + "/tests/golden/render_frames.txt";
}

// A binary 320 x 200 PPM: each pixel's palette entry is read back through the DAC, and each 0 to
// 63 component is scaled to 0 to 255, e.g. 32 * 255 / 63 = 129.
void WritePicture(const std::string& path, const uint8_t* frame) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n320 200\n255\n";
    for (int i = 0; i < 64000; ++i) {
        platform::DacSetReadIndex(frame[i]);
        for (int c = 0; c < 3; ++c) out.put(static_cast<char>(platform::DacReadData() * 255 / 63));
    }
}

class GoldenFrames : public RenderMachine {};

TEST_F(GoldenFrames, LargerScenesDrawTheRecordedFrames) {
    // Scene name to its whole recorded line; if the file is missing the map stays empty and every
    // scene compares against an empty string.
    std::map<std::string, std::string> recorded;
    {
        std::ifstream in(GoldenPath());
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string name;
            fields >> name;
            recorded[name] = line;
        }
    }
    const bool update = std::getenv("NUCLIDE3D_UPDATE_GOLDEN") != nullptr;
    const char* images = std::getenv("NUCLIDE3D_GOLDEN_IMAGES");
    std::ostringstream rewritten;
    rewritten << "# scene crc32-of-frame picked-x picked-z (tools/update_render_golden.sh)\n";
    // No scene uses this seed, so the first scene always loads its chart.
    uint32_t loadedSeed = 0xFFFFFFFFu;
    for (const Scene& scene : kScenes) {
        if (scene.seed != loadedSeed) {
            StartWith(support::NuclideBand(scene.seed));
            loadedSeed = scene.seed;
        }
        Look(scene.view.x, scene.view.y, scene.view.z, scene.view.yaw, scene.view.pitch);
        program.viewState.labelsOn = scene.labelsOn;
        program.viewState.sideFacesOn = scene.sideFacesOn;
        DrawFrame();
        char line[128];
        // The whole line is compared, so a change to any pixel or to the picked nuclide fails the
        // scene.
        std::snprintf(line, sizeof line, "%s %08x %d %d", scene.view.name,
                      support::Crc32(program.workingMemory.backBuffer, 64000),
                      program.selectedNuclide.x, program.selectedNuclide.z);
        rewritten << line << "\n";
        if (images != nullptr) {
            WritePicture(std::string(images) + "/" + scene.view.name + ".ppm",
                         program.workingMemory.backBuffer);
        }
        if (!update) {
            EXPECT_EQ(recorded[scene.view.name], line) << "scene " << scene.view.name;
        }
    }
    // The file is replaced as a whole, so lines for scenes no longer in kScenes are dropped.
    if (update) {
        std::ofstream out(GoldenPath());
        out << rewritten.str();
    }
}

}  // namespace
}  // namespace nuclide3d::testing
