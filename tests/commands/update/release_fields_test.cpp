// The latest-release record's field tables against every key the account endpoint sends.
#include "commands/update/release.h"

#include "types/round_trip.h"

namespace tovi::commands::update {
namespace {

TEST(ReleaseFields, EveryKeyRoundTrips) {
  types::testing::expectRoundTrip<CliRelease>(R"({
    "version": "v1.4.0", "released_at": "2024-01-01", "changelog": "fixes",
    "platforms": {"linux-amd64.tar.gz": {
      "type": "archive", "platform": "linux-amd64", "filename": "tovi-cli.tar.gz",
      "url": "https://example.test/tovi-cli.tar.gz", "sha256": "ab12", "size": 1024
    }}
  })");
}

}  // namespace
}  // namespace tovi::commands::update
