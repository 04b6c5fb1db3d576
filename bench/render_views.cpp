// The renderer's benchmark views and charts.
#include "bench/render_views.h"

#include <cstring>

#include "support/chart_writer.h"
#include "support/nuclide_band.h"
#include "support/scratch_directory.h"

namespace nuclide3d::bench {

const std::vector<BenchView>& BenchViews() {
    // Saved views: labels, walls, cell width and depth, camera offsets x, y, z, yaw, pitch.
    static const std::vector<BenchView> views = {
        // The default chart: its default view, the whole chart from straight above, a grazing view
        // along the valley, a low close-up just over the tallest columns (many faces reach behind
        // the camera), a close-up where labelled tops fill the screen, a view from inside the
        // tallest column.
        {"default-view", BenchChart::Default, "0101090009008ffd360431010e0068ff"},
        {"top-down", BenchChart::Default, "0101090009008bfca406b2fd000000ff"},
        {"grazing", BenchChart::Default, "010109000900e4ff7800d3009600f4ff"},
        {"low-close-up", BenchChart::Default, "0101090009002afe610055fe28009cff"},
        {"labelled-close-up", BenchChart::Default, "0101090009000cfe7800d4fe000000ff"},
        {"inside-tallest", BenchChart::Default, "0101090009005aff270000ff64000000"},
        // Saved views that cost the reference redraw most: labels on with the widest cells, odd
        // flag bytes with a negative depth, huge cells (with the scale words -3 and -32768 too).
        {"wide-labelled-cells", BenchChart::Default, "01ff0080fe7f46fdf6fd8000c7ff6f64"},
        {"odd-flags", BenchChart::Default, "06d08e61b0e0faedfcef8534acae20e9"},
        {"huge-cells", BenchChart::Default, "011a00400180cefce20466b05e00444a"},
        {"huge-cells-other-scales", BenchChart::DefaultOtherScales,
         "011a00400180cefce20466b05e00444a"},
        // Bands of 500, 3000 and 5254 columns (the most the loader takes), whole, from straight
        // above, labels on.
        {"band-500", BenchChart::Band500, "01011000100078fa8c0a48fc000000ff"},
        {"band-3000", BenchChart::Band3000, "01011000100078fa8c0a48fc000000ff"},
        {"band-5254", BenchChart::Band5254, "01011000100078fa8c0a48fc000000ff"},
    };
    return views;
}

const char* NameOf(BenchChart chart) {
    switch (chart) {
        case BenchChart::Default:
            return "default chart";
        case BenchChart::DefaultOtherScales:
            return "default chart, scale words -3 and -32768";
        case BenchChart::Band500:
            return "band of 500 columns";
        case BenchChart::Band3000:
            return "band of 3000 columns";
        default:
            return "band of 5254 columns";
    }
}

std::string BenchChartBytes(BenchChart chart, const std::string& defaultChartFile) {
    switch (chart) {
        case BenchChart::Band500:
            return support::ChartBytes(support::NuclideBandOfColumns(500));
        case BenchChart::Band3000:
            return support::ChartBytes(support::NuclideBandOfColumns(3000));
        case BenchChart::Band5254:
            return support::ChartBytes(support::NuclideBandOfColumns(5254));
        default:
            break;
    }
    std::string bytes = support::ReadBytes(defaultChartFile);
    if (bytes.size() < 4) return {};
    if (chart == BenchChart::DefaultOtherScales) {
        const uint8_t scales[] = {0xFD, 0xFF, 0x00, 0x80};  // -3 (neutron), -32768 (proton)
        std::memcpy(bytes.data(), scales, sizeof scales);
    }
    return bytes;
}

}  // namespace nuclide3d::bench
