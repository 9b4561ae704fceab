#pragma once

namespace tess {

// `tessarin --intent=check-credits`: prints the sentence for the count the app last wrote into the
// widget's suite and shows it as a notification when a notification service runs. No window, store
// or service; the suite is only read. Always 0.
int runCheckCredits(int argc, char** argv);

}  // namespace tess
