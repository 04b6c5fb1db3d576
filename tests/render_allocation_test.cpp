// A redraw allocates nothing on the heap, nor do the readout and the search between redraws: the
// global allocation functions of this test program count the calls made meanwhile.
#include <cstdlib>
#include <memory>
#include <new>

#include "interaction/flight.h"
#include "interaction/nuclide_search.h"
#include "interaction/readout.h"
#include "render/redraw.h"
#include "support/data_file_chart.h"
#include "support/test_fixtures.h"

namespace {

// Only calls made while this flag is set are counted, so set-up and checks outside the measured
// part add nothing.
bool countingAllocations = false;
long allocationsCounted = 0;

void* CountedAllocate(std::size_t size) {
    if (countingAllocations) ++allocationsCounted;
    // Size 0 is raised to 1 so that a successful allocation never returns null.
    void* block = std::malloc(size == 0 ? 1 : size);
    // A replacement `operator new` must throw `std::bad_alloc` on failure instead of returning
    // null.
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

// These replace the global forms for the whole test program, so every `new` and `new[]` goes
// through the counter.
void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
// The sized forms of delete are replaced as well, so every block from `CountedAllocate` goes back
// to `std::free`.
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

namespace nuclide3d::testing {
namespace {

class RedrawAllocation : public RenderMachine {};

// This shows the counter sees a single `make_unique`, so a zero in the later tests means there
// really were no allocations.
TEST_F(RedrawAllocation, CounterSeesAnAllocation) {
    countingAllocations = true;
    allocationsCounted = 0;
    auto block = std::make_unique<int>(3);
    countingAllocations = false;
    EXPECT_EQ(allocationsCounted, 1);
    EXPECT_EQ(*block, 3);
}

TEST_F(RedrawAllocation, RedrawAllocatesNothing) {
    StartWith(support::NuclideBand());
    const support::View views[] = {support::WholeChart(), support::LowCloseUp(),
                                   support::Grazing()};
    Look(views[0].x, views[0].y, views[0].z, views[0].yaw, views[0].pitch);
    // The warm-up frame is drawn before counting starts, so allocations made only on the first
    // redraw are not counted.
    DrawFrame();  // warm-up
    countingAllocations = true;
    allocationsCounted = 0;
    // The first view is drawn again while counting, along with the close-up and the grazing view.
    for (const support::View& v : views) {
        Look(v.x, v.y, v.z, v.yaw, v.pitch);
        DrawFrame();
    }
    countingAllocations = false;
    EXPECT_EQ(allocationsCounted, 0);
}

TEST_F(RedrawAllocation, TheReadoutAndTheSearchAllocateNothing) {
    WriteBytes("test.txt", support::DataFileText());
    StartWith(support::DataFileChart());
    DrawFrame();
    ShowReadout();  // warm-up
    countingAllocations = true;
    allocationsCounted = 0;
    // The keys type a slash, then "56MN", then Enter.
    const uint8_t typing[] = {platform::KeyCode("Slash"), platform::KeyCode("5"),
                              platform::KeyCode("6"),     platform::KeyCode("M"),
                              platform::KeyCode("N"),     platform::KeyCode("Enter")};
    for (const uint8_t key : typing) {
        ApplyScanByte(key);
        // A key that does not open the search is passed to the open search as input.
        if (!OpenSearchOnKey()) TakeSearchKeys();
    }
    // Running kFlightFrames + 2 frames lets the flight finish, and each frame also shows the
    // readout.
    for (int frame = 0; frame < kFlightFrames + 2; ++frame) {
        DrawFrame();
        ShowReadout();
        AdvanceFlight();
    }
    countingAllocations = false;
    EXPECT_EQ(allocationsCounted, 0);
    // The line checks that the search found 56Mn and that the readout was built without
    // allocating.
    EXPECT_EQ(program.readout.line, std::string("56Mn (Z 25, N 31) \u2014 2.5789 h, "
                                                "\u03b2\u2212 100 % \u2014 E above valley 3.695 "
                                                "MeV"));
}

}  // namespace
}  // namespace nuclide3d::testing
