// The renderer's benchmark views: each a chart and a saved view (the 16 bytes of config.kiv), and
// the charts they look at, made as a user would find them.
#pragma once

#include <string>
#include <vector>

namespace nuclide3d::bench {

// A chart the benchmark draws: the build's default chart, the same with other scale words, or a
// band of columns laid out like the chart of nuclides.
enum class BenchChart { Default, DefaultOtherScales, Band500, Band3000, Band5254 };

struct BenchView {
    const char* name;
    BenchChart chart;
    const char* savedView;  // 32 hexadecimal digits
};

// Every benchmark view, the chart's default view first.
const std::vector<BenchView>& BenchViews();

// The file bytes of a chart; the default chart is read from `defaultChartFile`. Empty when that
// file cannot be read.
std::string BenchChartBytes(BenchChart chart, const std::string& defaultChartFile);

const char* NameOf(BenchChart chart);

}  // namespace nuclide3d::bench
