#include "vcl/errorbox.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QString>
#include <benchmark/benchmark.h>

// How long the error box takes to appear for a long message: built, shown and painted once, on
// the offscreen platform unless another is chosen. The message is a run of digits with no space
// (each line broken anywhere) or of short words (each line broken at a space).

namespace {

QString message(qsizetype length, const QString& piece) {
    return QLatin1Char('\'') + piece.repeated(length / piece.size()) +
           QStringLiteral("' is not a valid integer value.");
}

void showBox(benchmark::State& state, const QString& piece) {
    const QString text = message(state.range(0), piece);
    for (auto iteration : state) {
        static_cast<void>(iteration);
        vcl::TErrorBox box(QStringLiteral("zelpa"), text, nullptr);
        box.show();
        QApplication::processEvents();
        box.repaint();
        benchmark::DoNotOptimize(box.MessageText()->height());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_ErrorBoxOfDigits(benchmark::State& state) {
    showBox(state, QStringLiteral("9"));
}

void BM_ErrorBoxOfWords(benchmark::State& state) {
    showBox(state, QStringLiteral("99 "));
}

BENCHMARK(BM_ErrorBoxOfDigits)->Arg(1000)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErrorBoxOfWords)->Arg(1000)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QApplication application(argc, argv);
    // The offscreen platform warns at every box that it keeps no size hints.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
