// Cost of new messages in a stream screen that already holds many: 1,000 messages are sent through
// the store to a StreamWatchView holding 10,000 and to one holding 100, timed until the list is laid
// out and painted once. Prints the cost per message of both, their ratio and the view's memory per
// held message (model and size cache).
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "ui/streams/StreamChatList.h"
#include "ui/streams/StreamMessageModel.h"
#include "ui/streams/StreamWatchView.h"

namespace tess {
namespace {

using Watch = StreamWatchFeature;

constexpr int kAdded = 1000;
const std::string kFullToken = std::string(32, 'a') + std::string(32, 'b');

StreamMessage message(std::int64_t seq) {
    return StreamMessage{seq, seq, "message number " + std::to_string(seq) + " from the build log", std::nullopt};
}

struct Result {
    double perMessageUs = 0;
    double bytesPerMessage = 0;
};
std::map<int, Result> results;

class NullPasteboard final : public Pasteboard {
public:
    void copyText(const std::string&, const Options&) override {}
};

void AppendToHeld(benchmark::State& state) {
    const int held = static_cast<int>(state.range(0));
    Result result;
    for (auto _ : state) {
        state.PauseTiming();
        Watch::State initial(kFullToken, std::nullopt);
        for (int i = 0; i < held; ++i) initial.insertMessage(message(i));
        Store<Watch::State, Watch::Action> store(std::move(initial), &Watch::reduce, Dependencies::test(),
                                                 std::make_shared<ManualExecutor>());
        StreamWatchView view(StreamWatchView::Store(store), std::make_shared<NullPasteboard>());
        view.resize(390, 760);
        view.show();
        QApplication::processEvents();  // laid out and measured at its final width before timing
        QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&canvas);
        QApplication::processEvents();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kAdded; ++i) store.send(Watch::SseMessageReceived{message(held + i)});
        QApplication::processEvents();  // the one pending layout and scroll
        view.render(&canvas);
        const auto elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);

        result.perMessageUs = elapsed.count() / kAdded;
        const auto* model = view.chatList()->messageModel();
        result.bytesPerMessage = static_cast<double>(model->bytesHeld()) / static_cast<double>(model->messageCount());
    }
    state.counters["us_per_message"] = result.perMessageUs;
    state.counters["view_bytes_per_held_message"] = result.bytesPerMessage;
    results[held] = result;
}
BENCHMARK(AppendToHeld)->Arg(100)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tess

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto small = tess::results.find(100);
    const auto large = tess::results.find(10000);
    if (small != tess::results.end() && large != tess::results.end()) {
        std::printf("per message: %.2f us with 100 held, %.2f us with 10,000 held; ratio %.2f (goal <= 1.5)\n",
                    small->second.perMessageUs, large->second.perMessageUs,
                    large->second.perMessageUs / small->second.perMessageUs);
        std::printf("view memory per held message: %.0f bytes (model and size cache)\n",
                    large->second.bytesPerMessage);
    }
    return 0;
}
