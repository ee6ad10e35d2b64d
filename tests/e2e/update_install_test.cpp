// `update install` end to end: the test build of the program, copied into a temporary folder,
// replaces itself (or installs into --dir) from releases and files that the mock serves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/release_files.h"
#include "support/without_locks.h"

namespace tovi::testing {
namespace {

namespace fs = std::filesystem;
using Kind = TarMember::Kind;

// Every installRun reads the release record from this path on the mock. serveRelease registers an
// answer here, so each test calls it before it runs the install.
constexpr const char* kReleasePath = "/api/v1/cli/releases/latest";
// The release's key for the bare program file. DryRunLooksAtThePlainFileOnly shows that a dry run
// looks only for this key.
constexpr const char* kPlainKey = "linux-amd64";
// The release's key for the gzip tar. ArchiveIsPreferredAndOnlyItsProgramIsWritten shows that a
// real install takes this one when both keys are present.
constexpr const char* kArchiveKey = "linux-amd64.tar.gz";
// The background check's notice compares the test build's v1.3.13 with the release's v1.4.0.
// installRun cuts the notice out of stderr, because it may or may not appear in time.
const std::string kNotice =
    "\n💡 tovi-cli v1.4.0 is available (you have v1.3.13). Run 'tovi-cli update install' to upgrade.\n\n";

// A release file, named with its digest and size.
struct Asset {
  std::string key;
  std::string path;  // where the mock serves it, if it does
  // This is compared with the download's digest, and the match is case-sensitive. An upper-case
  // copy of the right digest still counts as a mismatch in ChecksumMismatchesLeaveTheProgramAlone.
  std::string sha256;
  std::string type = "binary";
  // The size the release announces. ABodyPastItsBoundEndsTheDownload announces 1000 and serves
  // more, to see the download cut off.
  std::int64_t size = 0;
};

// The release's entry for these bytes at the path, which the mock does not serve: for a file
// that the run must not download.
Asset assetFor(const std::string& key, const std::string& path, const std::string& bytes, std::string type = "binary") {
  // The digest and size come from the bytes themselves. For example, "new program" gives size 11,
  // the same literal size that ChecksumMismatchesLeaveTheProgramAlone writes by hand.
  return {key, path, sha256Hex(bytes), std::move(type), static_cast<std::int64_t>(bytes.size())};
}

// Lists only the folder's top level, by name, into a sorted set. Tests compare the whole set, so
// any leftover temporary or backup makes them fail. directory_iterator throws if the folder is
// missing.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Each test gets its own install folder whose bin/tovi-cli is a copy of the account test build.
// Installs replace that copy, not the build itself.
class UpdateInstallTest : public CliTest {
 protected:
  // SetUp records the copy's bytes in original. Failure cases compare the program with them to
  // prove it was not touched.
  void SetUp() override {
    fs::create_directories(binDir());
    fs::copy_file(TOVI_CLI_ACCOUNT_TEST_PATH, program());
    original = readFile(program());
  }

  // The path is made canonical so it matches the resolved paths the program prints, such as in
  // updatedLines. canonical throws if the temporary folder is gone.
  std::string binDir() const { return fs::canonical(install.path()).string() + "/bin"; }
  std::string program() const { return binDir() + "/tovi-cli"; }

  // The release record of v1.4.0 (or another version) with these files.
  void serveRelease(const std::vector<Asset>& assets, const std::string& version = "v1.4.0") {
    // The platforms object is built by hand. A comma goes before each entry except the first, so
    // one asset gives a single entry with no trailing comma.
    std::string platforms;
    for (const auto& a : assets) {
      if (!platforms.empty()) platforms += ",";
      platforms += "\"" + a.key + "\":{\"type\":\"" + a.type + "\",\"platform\":\"linux-amd64\",\"filename\":\"f\"," +
                   "\"url\":\"" + (a.path.front() == '/' ? mock.url() + a.path : a.path) + "\",\"sha256\":\"" +
                   a.sha256 + "\",\"size\":" + std::to_string(a.size) + "}";
    }
    // The release date is fixed. Only the version varies, which NothingToDoWithoutANewerRelease
    // uses to serve equal, older and control-laden versions.
    mock.on(
        "GET", kReleasePath,
        dataReply(R"({"version":")" + version + R"(","released_at":"2026-12-01","platforms":{)" + platforms + "}}"));
  }
  // Serves the bytes at the path and returns the asset that names them correctly.
  Asset serveFile(const std::string& key, const std::string& path, const std::string& bytes,
                  std::string type = "binary") {
    // The file is served with status 200. The returned Asset announces its true digest and size,
    // so the download succeeds unless the test changes it.
    mock.on("GET", path, Reply(200, bytes));
    return assetFor(key, path, bytes, std::move(type));
  }

  // By default the program in the install folder runs.
  // ProgramReachedThroughALinkHasItsTargetReplaced passes a link to it instead, to check that the
  // link's target is replaced.
  RunResult installRun(const std::vector<std::string>& extra = {}, const std::string& binary = "") {
    RunOptions options;
    options.binary = binary.empty() ? program() : binary;
    return installRun(extra, options);
  }
  // The arguments always begin with update install. The extra ones follow, for example --dir, -v
  // or --dry-run.
  RunResult installRun(const std::vector<std::string>& extra, const RunOptions& options) {
    std::vector<std::string> args{"update", "install"};
    args.insert(args.end(), extra.begin(), extra.end());
    // Copies testBuildEnv so that settings from the test, such as the speed window, reach this
    // run. It then points the test build at the mock.
    std::map<std::string, std::string> env = testBuildEnv;
    env["TOVI_TEST_ACCOUNT_URL"] = mock.url();
    RunResult r = run(args, env, options);
    // The background check runs beside the command and may or may not print its notice in time.
    if (const auto at = r.err.find(kNotice); at != std::string::npos) r.err.erase(at, kNotice.size());
    return r;
  }

  // Counts the mock's recorded requests whose path matches exactly, adding one for each true
  // comparison. This proves a file was fetched once, or never.
  int downloadsOf(const std::string& path) const {
    int n = 0;
    for (const auto& request : mock.requests()) n += request.path == path;
    return n;
  }

  // The backup line appears only when an existing program was replaced. An install into an empty
  // --dir folder passes false.
  std::string updatedLines(const std::string& dest, bool backup) const {
    return "✓ Updated to v1.4.0 (" + dest + ")\n" + (backup ? "  Old binary saved as " + dest + ".old\n" : "");
  }

  // Installs from the archive over a fresh copy of the program. Without an error expected the
  // program becomes "good" beside its backup; with one the install fails with it before the
  // program's folder is touched.
  void expectArchiveInstall(const std::string& name, const std::string& archive, const std::string& error) {
    // Removes the previous case's backup and restores the original program. Each case then starts
    // from the same folder, and original still describes the program.
    fs::remove(program() + ".old");
    fs::copy_file(TOVI_CLI_ACCOUNT_TEST_PATH, program(), fs::copy_options::overwrite_existing);
    // The archive is the only asset served, so the install must go through extraction.
    serveRelease({serveFile(kArchiveKey, "/dl/archive", archive, "archive")});
    const RunResult r = installRun();
    if (error.empty()) {
      EXPECT_EQ(r.status, 0) << name << r.err;
      EXPECT_EQ(readFile(program()), "good") << name;
      // An installed program gets mode 0755 whatever the archive member says;
      // ArchiveIsPreferredAndOnlyItsProgramIsWritten gives the member 0777 and expects 0755 too.
      EXPECT_EQ(fileMode(program()), 0755u) << name;
      EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli", "tovi-cli.old"})) << name;
    } else {
      EXPECT_EQ(r.status, 1) << name;
      // A rejected archive fails before the Extracted line is printed. The program stays as it
      // was, with no backup beside it.
      EXPECT_EQ(r.out.find("Extracted"), std::string::npos) << name << r.out;
      EXPECT_EQ(r.err, "Error: failed to extract archive: " + error + "\n") << name;
      EXPECT_EQ(readFile(program()), original) << name;
      EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli"})) << name;
    }
  }

  // The private folder holding bin/. Hostile archive names aim at this folder's own path.
  TempDir install;
  std::string original;
  // Empty unless a test sets it before installRun. ATricklingDownloadIsEnded uses it to shorten
  // the speed window.
  std::map<std::string, std::string> testBuildEnv;  // the test build's settings for the next runs
};

// An earlier backup is overwritten, not kept beside the new one. Afterwards tovi-cli.old holds the
// program just replaced.
TEST_F(UpdateInstallTest, PlainFileReplacesTheProgramAndKeepsTheOldOne) {
  writeFile(program() + ".old", "an earlier backup");
  serveRelease({serveFile(kPlainKey, "/dl/tovi-cli", "new program")});

  const RunResult r = installRun();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // 11 bytes are printed as 0.0 MB, both in the announced size and in the downloaded size.
  EXPECT_EQ(r.out, "Downloading v1.4.0 (linux-amd64, 0.0 MB)...\n✓ Downloaded 0.0 MB, checksum verified\n" +
                       updatedLines(program(), true));
  EXPECT_EQ(readFile(program()), "new program");
  // Only the three execute bits are checked here, not the whole mode.
  EXPECT_EQ(fileMode(program()) & 0111, 0111u);
  EXPECT_EQ(readFile(program() + ".old"), original);
  EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli", "tovi-cli.old"}));
  // Every request carries the User-Agent with the running version and no Authorization header.
  // That includes the release record and the download.
  for (const auto& request : mock.requests()) {
    EXPECT_EQ(request.header("User-Agent"), "tovi-cli/v1.3.13 (linux; amd64)");
    EXPECT_EQ(request.header("Authorization"), "");
  }
}

// Two members are named tovi-cli: one inside the folder with mode 0777, and one at the top level
// after it. The expected content shows that the one inside the folder is the one written.
TEST_F(UpdateInstallTest, ArchiveIsPreferredAndOnlyItsProgramIsWritten) {
  const std::string archive = makeTarGz({
      {"tovi-cli-1.4.0/", "", Kind::Folder},
      {"tovi-cli-1.4.0/tovi-cli", "program from the archive", Kind::File, 0777},
      {"tovi-cli-1.4.0/README.md", "read me"},
      {"tovi-cli", "a second file with the program's name"},
  });
  // The plain asset is announced but not served. A zero download count for it proves the archive
  // was chosen.
  serveRelease({serveFile(kArchiveKey, "/dl/archive", archive, "archive"), assetFor(kPlainKey, "/dl/plain", "plain")});

  // With -v, log records go to stderr. The loop below finds each expected record there.
  const RunResult r = installRun({"-v"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("✓ Extracted from archive\n" + updatedLines(program(), true)), std::string::npos) << r.out;
  EXPECT_EQ(readFile(program()), "program from the archive");
  EXPECT_EQ(fileMode(program()), 0755u);
  EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli", "tovi-cli.old"}));
  EXPECT_EQ(downloadsOf("/dl/plain"), 0);
  for (const char* record : {"msg=\"update install\" current=v1.3.13 platform=linux-amd64", "msg=downloading",
                             "archive=true", "msg=\"checksum verified\" bytes=", "msg=\"update complete\""}) {
    EXPECT_NE(r.err.find(record), std::string::npos) << record << "\n" << r.err;
  }
}

// Each case goes through expectArchiveInstall, with a fresh program and no backup. The checks
// below then make sure that nothing named escaped appeared above bin/ under either spelling of the
// folder.
TEST_F(UpdateInstallTest, HostileArchivesNeverWriteOutsideThePrivateFolder) {
  struct Case {
    const char* name;
    std::string archive;
    std::string error;  // empty: the install succeeds with the program "good"
  };
  // "climbing later member" puts a good program first, and the install still fails, so every
  // member name is checked before anything is written. "link before the program" succeeds with
  // x/tovi-cli because the link named tovi-cli is not a regular file. "plain tar" is rejected at
  // its gzip header.
  const std::vector<Case> cases = {
      {"climbing name", makeTarGz({{"../escaped", "x"}, {"tovi-cli", "good"}}),
       "extract ../escaped: member name is absolute or holds \"..\""},
      {"climbing later member", makeTarGz({{"tovi-cli", "good"}, {"a/../../escaped", "x"}}),
       "extract a/../../escaped: member name is absolute or holds \"..\""},
      {"absolute name", makeTarGz({{install.path() + "/escaped", "x"}}),
       "extract " + install.path() + "/escaped: member name is absolute or holds \"..\""},
      // The archive's names stay on the error's line.
      {"name that forges a line", makeTarGz({{"../x\nError: forged\x1b[2J", "x"}}),
       "extract ../x\\u000aError: forged\\u001b[2J: member name is absolute or holds \"..\""},
      {"links only",
       makeTarGz({{"tovi-cli", install.path() + "/escaped", Kind::Symlink}, {"h", "tovi-cli", Kind::Hardlink}}),
       "archive holds no regular file"},
      {"folders only", makeTarGz({{"bin/", "", Kind::Folder}}), "archive holds no regular file"},
      {"plain tar", makeTar({{"tovi-cli", "good"}}), "gzip read: gzip: invalid header"},
      {"link before the program",
       makeTarGz({{"tovi-cli", install.path() + "/escaped", Kind::Symlink}, {"x/tovi-cli", "good"}}), ""},
  };
  for (const auto& c : cases) {
    expectArchiveInstall(c.name, c.archive, c.error);
    EXPECT_FALSE(fileExists(install.path() + "/escaped")) << c.name;
    // binDir() is built from the canonical path while install.path() may not be canonical. Both
    // spellings are checked.
    EXPECT_FALSE(fileExists(binDir() + "/../escaped")) << c.name;
  }
}

// When a member is named tovi-cli, it is taken. Otherwise a lone regular file is taken under any
// name. Several files with none named tovi-cli fail, and the error gives their count: 3.
TEST_F(UpdateInstallTest, TheProgramIsTheMemberNamedToviCliOrTheOnlyFile) {
  struct Case {
    const char* name;
    std::string archive;
    std::string error;  // empty: the install succeeds with the program "good"
  };
  const std::vector<Case> cases = {
      {"a folder packed the usual way",
       makeTarGz({{"tovi-cli-v1.4.0/", "", Kind::Folder},
                  {"tovi-cli-v1.4.0/README.md", "read me"},
                  {"tovi-cli-v1.4.0/LICENSE", "licence"},
                  {"tovi-cli-v1.4.0/tovi-cli", "good"}}),
       ""},
      {"a lone file under another name",
       makeTarGz({{"dist/", "", Kind::Folder}, {"dist/tovi-cli-linux-amd64", "good"}}), ""},
      {"several files, none named tovi-cli",
       makeTarGz({{"README.md", "read me"}, {"tovi-cli-linux-amd64", "program?"}, {"tovi-cli.sha256", "ab"}}),
       "archive holds no tovi-cli among its 3 files"},
  };
  for (const auto& c : cases) expectArchiveInstall(c.name, c.archive, c.error);
}

TEST_F(UpdateInstallTest, ASecondInstallIntoTheFolderStopsWhileTheFirstRuns) {
  // The first install's download is held until the second has ended, so the two overlap.
  const std::string bytes(400000, 'n');
  // The second install ending lets the first one's download go on. A shared_future is used so the
  // handler, copied by the mock, can wait on it.
  std::promise<void> secondEnded;
  std::shared_future<void> released = secondEnded.get_future().share();
  // The once_flag makes set_value run only on the first request. A second call on the same promise
  // would throw.
  struct Arrival {
    std::once_flag once;
    std::promise<void> promise;
  };
  // Held by shared_ptr so the copies of the handler the mock keeps share one Arrival.
  const auto downloading = std::make_shared<Arrival>();
  std::future<void> downloadArrived = downloading->promise.get_future();
  // Signals arrival, then holds the reply for up to 30 s. The first install is still downloading,
  // and holding the folder, while the second runs.
  mock.onPrefix("GET", "/dl/slow", [bytes, released, downloading](const RecordedRequest&) {
    std::call_once(downloading->once, [&] { downloading->promise.set_value(); });
    released.wait_for(std::chrono::seconds(30));
    return Reply(200, bytes);
  });
  // Both installs use the same slow asset, whose digest matches the 400000 bytes.
  serveRelease({{kPlainKey, "/dl/slow", sha256Hex(bytes), "binary", static_cast<std::int64_t>(bytes.size())}});

  // The first install runs on its own thread, because its download blocks until secondEnded is
  // set.
  auto first = std::async(std::launch::async, [this] { return installRun(); });
  // Waits until the first install is downloading, so the second one starts while the first is
  // still running.
  ASSERT_EQ(downloadArrived.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  ASSERT_EQ(downloadsOf("/dl/slow"), 1);
  const RunResult second = installRun();
  // Released only after the second has returned, so the two never run one after the other.
  secondEnded.set_value();
  const RunResult firstResult = first.get();

  // The second run refuses at once, with no output, and names the folder it could not lock.
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err,
            "Error: another tovi-cli update install is running in " + binDir() + "; try again when it has finished\n");
  EXPECT_EQ(firstResult.status, 0) << firstResult.err;
  // Still one download: the refused run never fetched the file.
  EXPECT_EQ(downloadsOf("/dl/slow"), 1);
  EXPECT_EQ(readFile(program()), bytes);
  EXPECT_EQ(readFile(program() + ".old"), original);
  EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli", "tovi-cli.old"}));
}

TEST_F(UpdateInstallTest, AFolderThatCannotBeLockedIsRefusedBeforeAnyDownload) {
  // Writable but not readable: a lock needs the folder opened for reading.
  const std::string folder = fs::canonical(install.path()).string() + "/write-only";
  // Mode 0333 makes the folder writable and searchable but not readable, so the lock's open fails.
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0333);
  // The asset is announced but not served. Any download attempt would be seen, and counted, as a
  // request.
  serveRelease({assetFor(kPlainKey, "/dl/tovi-cli", "new program")});
  RunOptions asAUser;
  asAUser.binary = program();
  asAUser.obeyFileModes = true;
  const RunResult r = installRun({"--dir", folder}, asAUser);
  ::chmod(folder.c_str(), 0755);
  // The folder's mode is restored before any check, so namesIn can list it and the temporary
  // folder can be removed.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: install directory " + folder + " is not usable: cannot lock it: open " + folder +
                       ": permission denied\n");
  // The lock is tried before the download: no request reached the file.
  EXPECT_EQ(downloadsOf("/dl/tovi-cli"), 0);
  EXPECT_EQ(namesIn(folder), std::set<std::string>{});
}

TEST_F(UpdateInstallTest, LeftoversOfKilledRunsAreRemovedAndNothingElse) {
  const std::string outside = install.path() + "/outside";
  // This file sits outside bin/, behind the two directory links. It must keep its content after
  // the sweep.
  writeFile(outside + "/keep", "not the install's");
  // What killed runs left: a download file and an unpack folder that no run holds.
  writeFile(binDir() + "/.tovi-cli.tovi-tmp-ab12cd", "half a download");
  // An unpack folder with the marker. It is swept together with the file inside it.
  writeFile(binDir() + "/.tovi-cli-unpack.tovi-tmp-cd34ef/tovi-cli", "half a program");
  // The user's, under names like those of temporaries.
  writeFile(binDir() + "/.tovi-cli-unpack-Ab12Cd/tovi-cli", "a full folder");
  ASSERT_EQ(::mkfifo((binDir() + "/.tovi-cli-download-Xy9Zz0").c_str(), 0600), 0);
  // A FIFO carrying the marker stays, as does the marked directory link below. Only the marked
  // regular file and the marked folder disappear from the expected set.
  ASSERT_EQ(::mkfifo((binDir() + "/.tovi-cli.tovi-tmp-fifo00").c_str(), 0600), 0);
  fs::create_directory_symlink(outside, binDir() + "/.tovi-cli-unpack-Link00");
  fs::create_directory_symlink(outside, binDir() + "/.tovi-cli-unpack.tovi-tmp-link00");
  writeFile(binDir() + "/.tovi-cli-write-probe-QwErTy", "");
  // A plain name with no marker also stays untouched.
  writeFile(binDir() + "/tovi-cli.new", "a name the install no longer makes");
  writeFile(binDir() + "/notes.txt", "the user's");
  serveRelease({serveFile(kArchiveKey, "/dl/archive", makeTarGz({{"tovi-cli", "good"}}), "archive")});

  const RunResult r = installRun();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(program()), "good");
  // Of the entries planted above, only the marked download file and the marked unpack folder are
  // missing from this set.
  EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli", "tovi-cli.old", ".tovi-cli-unpack-Ab12Cd",
                                                      ".tovi-cli-download-Xy9Zz0", ".tovi-cli.tovi-tmp-fifo00",
                                                      ".tovi-cli-unpack-Link00", ".tovi-cli-unpack.tovi-tmp-link00",
                                                      ".tovi-cli-write-probe-QwErTy", "tovi-cli.new", "notes.txt"}));
  EXPECT_EQ(readFile(binDir() + "/.tovi-cli-unpack-Ab12Cd/tovi-cli"), "a full folder");
  // The links were not followed: the file beyond them is unchanged.
  EXPECT_EQ(readFile(outside + "/keep"), "not the install's");
}

// On a file system without locks the install goes ahead, and sweeps nothing it cannot tell apart.
TEST_F(UpdateInstallTest, InstallsWhereTheFileSystemKeepsNoLocks) {
  // With locks this file would be swept. Without locks it stays, because the install cannot tell
  // whether another run still holds it.
  writeFile(binDir() + "/.tovi-cli.tovi-tmp-ab12cd", "maybe another run's download");
  serveRelease({serveFile(kPlainKey, "/dl/tovi-cli", "new program")});
  RunResult r;
  // r is assigned inside the lambda, so installRun runs while withoutLocks is in effect.
  withoutLocks([&] { r = installRun(); });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(program()), "new program");
  EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli", "tovi-cli.old", ".tovi-cli.tovi-tmp-ab12cd"}));
}

TEST_F(UpdateInstallTest, BrokenArchiveFailsBeforeTheProgramIsTouched) {
  // Two 200000-byte members, then the archive is cut to half its length, so the gzip stream ends
  // too early.
  std::string archive = makeTarGz({{"tovi-cli", std::string(200000, 'p')}, {"extra", std::string(200000, 'e')}});
  archive.resize(archive.size() / 2);
  serveRelease({serveFile(kArchiveKey, "/dl/archive", archive, "archive")});
  const RunResult r = installRun();
  EXPECT_EQ(r.status, 1);
  // Only the prefix is checked, with rfind at position 0. The rest of the message depends on where
  // the stream broke.
  EXPECT_EQ(r.err.rfind("Error: failed to extract archive: ", 0), 0u) << r.err;
  EXPECT_EQ(readFile(program()), original);
  EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli"}));
}

TEST_F(UpdateInstallTest, ChecksumMismatchesLeaveTheProgramAlone) {
  const std::string file = "new program";
  const std::string right = sha256Hex(file);
  // An upper-case copy of the right digest. Because the comparison is case-sensitive, it still
  // fails.
  std::string upper = right;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const std::string page = "<html>502 Bad Gateway</html>";
  struct Case {
    const char* name;
    std::string expected;
    Reply reply;
    std::string error;
  };
  // The error shows the expected digest's first 16 characters, then ", got " and the actual
  // digest's first 16. "short" shows all 10 of its characters, and "empty" shows none. "error
  // page" hashes the 502 page, so the status does not stop the check. In "control characters" the
  // cut falls after 16 decoded characters: ESC ] 0 ; pwned BEL LF Error. They are then printed
  // escaped.
  const std::vector<Case> cases = {
      {"upper case", upper, Reply(200, file), upper.substr(0, 16) + "..., got " + right.substr(0, 16)},
      {"empty", "", Reply(200, file), "..., got " + right.substr(0, 16)},
      {"short", right.substr(0, 10), Reply(200, file), right.substr(0, 10) + "..., got " + right.substr(0, 16)},
      {"wrong", sha256Hex("other"), Reply(200, file),
       sha256Hex("other").substr(0, 16) + "..., got " + right.substr(0, 16)},
      {"error page", right, Reply(502, page), right.substr(0, 16) + "..., got " + sha256Hex(page).substr(0, 16)},
      {"control characters", "\\u001b]0;pwned\\u0007\\nError: forged", Reply(200, file),
       "\\u001b]0;pwned\\u0007\\u000aError..., got " + right.substr(0, 16)},
  };
  for (const auto& c : cases) {
    mock.on("GET", "/dl/tovi-cli", c.reply);
    // Size 11 is the length of "new program", so only the digest differs.
    serveRelease({{kPlainKey, "/dl/tovi-cli", c.expected, "binary", 11}});
    const RunResult r = installRun();
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err, "Error: checksum mismatch (expected " + c.error + "...)\n") << c.name;
    EXPECT_EQ(readFile(program()), original) << c.name;
    EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli"})) << c.name;
  }
}

TEST_F(UpdateInstallTest, TransferFailuresLeaveNoFileBehind) {
  struct Case {
    const char* name;
    std::string url;
    std::string error;
  };
  // The connection breaks after part of a 100000-byte body. That is reported as an interrupted
  // download, not a failed one.
  Reply broken = Reply::brokenConnection();
  broken.body = std::string(100000, 'x');
  mock.on("GET", "/dl/broken", broken);
  const std::vector<Case> cases = {
      {"unreachable", "http://127.0.0.1:1/tovi-cli", "Error: download failed: "},
      {"not a web address", "file:///etc/passwd", "Error: download failed: "},
      {"broken off", mock.url() + "/dl/broken", "Error: download interrupted: "},
  };
  for (const auto& c : cases) {
    // Digest and size are never reached: each case fails during the transfer.
    serveRelease({{kPlainKey, c.url, sha256Hex("x"), "binary", 1}});
    const RunResult r = installRun();
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << c.name << ": " << r.err;
    EXPECT_EQ(readFile(program()), original) << c.name;
    // No partial download file is left in bin/ after any of the failures.
    EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli"})) << c.name;
  }
}

TEST_F(UpdateInstallTest, ABodyPastItsBoundEndsTheDownload) {
  // Far more than any bound, and yet a bound on the test's own run.
  constexpr std::size_t kEndless = std::size_t{128} << 20;
  // An error page streamed in 64 KiB pieces up to 128 MiB.
  Reply endlessPage = Reply::streamed(std::string(65536, 'e'), kEndless);
  endlessPage.status = 502;
  struct Case {
    const char* name;
    Reply reply;
    std::string cause;
  };
  const std::string longer = "the file is longer than the 1000 bytes the release announced";
  // A status-200 body is cut when it passes the announced 1000 bytes, whether it is 100000 bytes
  // or endless. A 502 body is cut at its own bound, 4194304 bytes.
  const std::vector<Case> cases = {
      {"announced longer", Reply(200, std::string(100000, 'x')), longer},
      {"endless", Reply::streamed(std::string(65536, 'x'), kEndless), longer},
      {"endless error page", endlessPage, "the answer of status 502 is longer than 4194304 bytes"},
  };
  for (const auto& c : cases) {
    mock.reset();
    mock.on("GET", "/dl/tovi-cli", c.reply);
    serveRelease({{kPlainKey, "/dl/tovi-cli", sha256Hex(std::string(1000, 'x')), "binary", 1000}});
    const RunResult r = installRun();
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err, "Error: download interrupted: " + c.cause + "\n") << c.name;
    // The mock sent less than 32 MiB. The program stopped reading once the bound was passed
    // instead of reading the stream to its end.
    EXPECT_LT(mock.bytesStreamed(), std::size_t{32} << 20) << c.name;
    EXPECT_EQ(readFile(program()), original) << c.name;
    EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli"})) << c.name;
  }
}

TEST_F(UpdateInstallTest, ATricklingDownloadIsEnded) {
  // A byte every 0.9 s never stalls the transfer outright; the test build judges its speed over
  // a second instead of a minute.
  const std::string bytes(30, 't');
  // 30 bytes at 900 ms each would take 27 s to arrive. The run must end within 10 s.
  mock.on("GET", "/dl/tovi-cli", Reply::streamed("t", bytes.size(), std::chrono::milliseconds(900)));
  serveRelease({{kPlainKey, "/dl/tovi-cli", sha256Hex(bytes), "binary", static_cast<std::int64_t>(bytes.size())}});
  // Only the test build reads this setting. It shortens the window over which the speed is judged
  // to one second.
  testBuildEnv["TOVI_TEST_ACCOUNT_SPEED_WINDOW_SECONDS"] = "1";
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = installRun();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Error: download interrupted: Operation too slow. ", 0), 0u) << r.err;
  EXPECT_EQ(readFile(program()), original);
  EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli"}));
}

TEST_F(UpdateInstallTest, DirFlagInstallsBesideTheRunningProgram) {
  struct Case {
    std::string dir;
    std::string folder;
  };
  // ~/bin is expanded to the home folder, and the relative path is resolved against the working
  // folder, with its trailing slash accepted.
  const std::vector<Case> cases = {
      {"~/bin", home.path() + "/bin"},
      {"relative/path/", workDir() + "/relative/path"},
  };
  serveRelease({serveFile(kPlainKey, "/dl/tovi-cli", "new program")});
  for (const auto& c : cases) {
    const RunResult r = installRun({"--dir", c.dir});
    EXPECT_EQ(r.status, 0) << c.dir << r.err;
    // Made canonical after the run, because the install itself creates the folder.
    const std::string dest = fs::canonical(c.folder).string() + "/tovi-cli";
    EXPECT_NE(r.out.find(updatedLines(dest, false) + "  Make sure " + fs::canonical(c.folder).string() +
                         " is on your PATH.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(readFile(dest), "new program") << c.dir;
    // The folder was empty, so there is no backup in it. The running program in bin/ keeps its
    // original bytes.
    EXPECT_EQ(namesIn(c.folder), (std::set<std::string>{"tovi-cli"})) << c.dir;
    EXPECT_EQ(readFile(program()), original) << c.dir;
  }
}

TEST_F(UpdateInstallTest, TwoInstallsInARowKeepOnlyTheLatestBackup) {
  const std::string folder = home.path() + "/tools";
  // The first install into the new folder makes no backup. The second backs up the first release.
  serveRelease({serveFile(kPlainKey, "/dl/first", "first release")});
  ASSERT_EQ(installRun({"--dir", folder}).status, 0);
  serveRelease({serveFile(kPlainKey, "/dl/second", "second release")});
  const RunResult r = installRun({"--dir", folder});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  Old binary saved as " + folder + "/tovi-cli.old\n"), std::string::npos) << r.out;
  EXPECT_EQ(readFile(folder + "/tovi-cli"), "second release");
  EXPECT_EQ(readFile(folder + "/tovi-cli.old"), "first release");
  EXPECT_EQ(namesIn(folder), (std::set<std::string>{"tovi-cli", "tovi-cli.old"}));
}

TEST_F(UpdateInstallTest, UnwritableFolderFailsBeforeAnyDownload) {
  // As root every folder is writable by mode; sysfs refuses new entries to everyone.
  std::string locked = home.path() + "/locked";
  // As root, /sys/kernel replaces the read-only folder, and mkdir there fails with "operation not
  // permitted" instead.
  std::string mkdirReason = "permission denied";
  if (geteuid() == 0) {
    locked = "/sys/kernel";
    mkdirReason = "operation not permitted";
  } else {
    fs::create_directories(locked);
    ::chmod(locked.c_str(), 0555);
  }
  struct Case {
    std::string folder;
    std::string cause;
  };
  // An existing folder fails on its write probe, shown with a * where the random part goes. A
  // missing subfolder fails when it is created.
  const std::vector<Case> cases = {
      {locked, "open " + locked + "/.tovi-cli-write-probe-*: permission denied"},
      {locked + "/new", "mkdir " + locked + "/new: " + mkdirReason},
  };
  serveRelease({assetFor(kPlainKey, "/dl/tovi-cli", "new program")});
  for (const auto& c : cases) {
    const RunResult r = installRun({"--dir", c.folder});
    EXPECT_EQ(r.status, 1) << c.folder;
    EXPECT_EQ(r.out, "") << c.folder;
    EXPECT_EQ(r.err, "Error: install directory " + c.folder + " is not writable by the current user (" + c.cause +
                         ").\n"
                         "  Either re-run with elevated permissions, or install somewhere you own:\n"
                         "    sudo tovi-cli update install\n"
                         "    tovi-cli update install --dir ~/.local/bin\n");
  }
  // No download in either case: writability is checked first.
  EXPECT_EQ(downloadsOf("/dl/tovi-cli"), 0);
}

TEST_F(UpdateInstallTest, ProgramReachedThroughALinkHasItsTargetReplaced) {
  const std::string linkDir = fs::canonical(install.path()).string() + "/links";
  fs::create_directories(linkDir);
  // The link lives in another folder. The install must replace its target, program(), and leave
  // the link itself in place.
  fs::create_symlink(program(), linkDir + "/tovi-cli");
  serveRelease({serveFile(kPlainKey, "/dl/tovi-cli", "new program")});

  const RunResult r = installRun({}, linkDir + "/tovi-cli");
  EXPECT_EQ(r.status, 0) << r.err;
  // The printed destination is the link's target, not the link.
  EXPECT_NE(r.out.find(updatedLines(program(), true)), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_symlink(linkDir + "/tovi-cli"));
  EXPECT_EQ(readFile(program()), "new program");
  EXPECT_EQ(readFile(program() + ".old"), original);
  // No backup or temporary appears beside the link.
  EXPECT_EQ(namesIn(linkDir), (std::set<std::string>{"tovi-cli"}));
}

TEST_F(UpdateInstallTest, DryRunLooksAtThePlainFileOnly) {
  struct Case {
    const char* name;
    std::vector<Asset> assets;
    int status;
    std::string out;
    std::string err;
  };
  // The digests "ab" and "cd" are never checked, because nothing is downloaded. 1234567 bytes are
  // shown as 1.2 MB. With only the archive listed, the dry run fails as if no binary existed.
  const std::vector<Case> cases = {
      {"plain file",
       {{kPlainKey, "/dl/plain", "ab", "binary", 1234567}, {kArchiveKey, "/dl/archive", "cd", "archive", 9}},
       0,
       "Would download v1.4.0 (linux-amd64, 1.2 MB) — dry-run, not installing.\n",
       ""},
      {"archive only",
       {{kArchiveKey, "/dl/archive", "cd", "archive", 9}},
       1,
       "",
       "Error: no binary for platform \"linux-amd64\" in release v1.4.0\n"},
  };
  for (const auto& c : cases) {
    serveRelease(c.assets);
    const RunResult r = installRun({"--dry-run", "--dir", home.path() + "/never"});
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    // The --dir folder is not created in either case.
    EXPECT_FALSE(fileExists(home.path() + "/never")) << c.name;
    EXPECT_EQ(downloadsOf("/dl/plain") + downloadsOf("/dl/archive"), 0) << c.name;
  }
  EXPECT_EQ(readFile(program()), original);
  EXPECT_EQ(namesIn(binDir()), (std::set<std::string>{"tovi-cli"}));
}

TEST_F(UpdateInstallTest, NothingToDoWithoutANewerRelease) {
  struct Case {
    std::string served;  // as the release record's JSON text
    std::string shown;
  };
  // An equal version, one with a suffix, one older with no leading v, and one holding JSON
  // escapes. Their control characters are printed escaped.
  const std::vector<Case> cases = {
      {"v1.3.13", "v1.3.13"},
      {"v1.3.13-hotfix", "v1.3.13-hotfix"},
      {"1.2.0", "1.2.0"},
      {"v1.3.13-\\u001b]0;pwned\\u0007\\n", "v1.3.13-\\u001b]0;pwned\\u0007\\u000a"},
  };
  for (const auto& c : cases) {
    // Each version is tried both with and without --dry-run, and both say already latest without
    // downloading.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--dry-run"}}) {
      serveRelease({assetFor(kPlainKey, "/dl/tovi-cli", "new program")}, c.served);
      const RunResult r = installRun(extra);
      EXPECT_EQ(r.status, 0) << c.served;
      EXPECT_EQ(r.out, "✓ Already at the latest version (" + c.shown + ")\n") << c.served;
      EXPECT_EQ(downloadsOf("/dl/tovi-cli"), 0) << c.served;
    }
  }
  EXPECT_EQ(readFile(program()), original);
}

TEST_F(UpdateInstallTest, NoFileForThePlatform) {
  // Only another platform's key is listed, so linux-amd64 finds neither a plain file nor an
  // archive.
  serveRelease({{"darwin-arm64", "/dl/mac", "ab", "binary", 1}});
  const RunResult r = installRun();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: no binary for platform \"linux-amd64\" in release v1.4.0\n");
}

}  // namespace
}  // namespace tovi::testing
