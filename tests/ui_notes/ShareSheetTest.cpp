#include <gtest/gtest.h>

#include "tests/ui_notes/PlatformFakes.h"
#include "ui/notes/ShareSheet.h"

namespace tess {
namespace {
namespace share_sheet_test {

TEST(ShareSheet, RunsTheCurrentDismissalEachTimeTheDialogFinishes) {
    testing::RecordingShareService service;
    int first = 0;
    int second = 0;
    ShareSheet sheet({"https://tessarin.net/note/abc"}, [&] { ++first; });
    sheet.present(service);
    sheet.setOnDismiss([&] { ++second; });  // replaced while the dialog is open
    sheet.present(service);
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_EQ(service.requests[0].items, std::vector<std::string>{"https://tessarin.net/note/abc"});
    service.requests[0].onFinished();
    service.requests[1].onFinished();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);

    ShareSheet silent({"x"});
    silent.present(service);
    service.requests[2].onFinished();  // nothing to run, nothing breaks
}

}  // namespace share_sheet_test
}  // namespace
}  // namespace tess
