// main() of the end-to-end test programs: they run inside a private X session, so the
// application object may use the display. Where the program is built with the sanitizers
// ($QUILLET_SANITIZER_LOGS names the folder of its reports), every report it wrote during a test
// is shown after that test and fails the run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

class SanitizerReports : public ::testing::EmptyTestEventListener {
  public:
    explicit SanitizerReports(QString folder) : folder_(std::move(folder)) { take(); }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        const QStringList reports = take();
        for (const QString& report : reports)
            std::printf("Sanitizer report of the program during %s.%s:\n%s\n",
                        test.test_suite_name(), test.name(), qPrintable(report));
        found_ |= !reports.isEmpty();
    }

    bool found() const { return found_; }

  private:
    // The reports written since the last look, removed from the folder.
    QStringList take() {
        QStringList reports;
        const QDir dir(folder_);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                reports << QString::fromUtf8(file.readAll());
            file.remove();
        }
        return reports;
    }

    QString folder_;
    bool found_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    SanitizerReports* reports = nullptr;
    const QString folder = qEnvironmentVariable("QUILLET_SANITIZER_LOGS");
    if (!folder.isEmpty()) {
        reports = new SanitizerReports(folder);
        ::testing::UnitTest::GetInstance()->listeners().Append(reports);
    }
    const int result = RUN_ALL_TESTS();
    return result != 0 || (reports && reports->found()) ? 1 : result;
}
