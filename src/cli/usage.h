#pragma once

namespace cli {

// What `thesaro --help` prints, and what a mistaken request is shown.
extern const char kUsage[];

} // namespace cli
