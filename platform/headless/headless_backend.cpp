// The headless backend: no window, input from a key script, the screen kept in memory and, on
// request, dumped at the end of the run.
#include <string>

#include "platform/backend.h"
#include "platform/headless/key_script.h"
#include "platform/machine/machine.h"

namespace platform::detail {
namespace {

class HeadlessBackend final : public Backend {
   public:
    explicit HeadlessBackend(const HeadlessSettings& settings) : script_(settings.keyScript) {
        if (!script_) script_ = std::make_shared<const KeyScript>();
    }

    void VideoModeSet(uint8_t) override {}
    void WaitVerticalRetrace() override {}

    const char* Poll() override {
        if (waitLeft_ > 0) {
            --waitLeft_;
            return nullptr;
        }
        ScriptStep step;
        if (!script_->Next(&next_, &step)) return "Key script ended.$";
        switch (step.kind) {
            case ScriptStepKind::Wait:
                waitLeft_ = step.count - 1;  // this poll is the wait's first
                break;
            case ScriptStepKind::Keys:
                for (uint64_t i = 0; i < step.count; ++i) DeliverKeyboardByte(step.bytes[i]);
                break;
        }
        return nullptr;
    }

    void Terminating(uint8_t) override {}

   private:
    std::shared_ptr<const KeyScript> script_;
    size_t next_ = 0;        // where the next step starts
    uint64_t waitLeft_ = 0;  // polls of the wait being played still to come
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessSettings& settings) {
    return std::make_unique<HeadlessBackend>(settings);
}

}  // namespace platform::detail
