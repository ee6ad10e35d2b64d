// The panel's task kinds. Audit and mirror discovery are TaskKind's defaults; every field that
// another row sets is one way in which its commands differ, with its reason beside or above it.
#include "commands/zlt/task_kinds.h"

#include "commands/zlt/ask.h"
#include "commands/zlt/audit.h"
#include "commands/zlt/brief.h"

namespace tovi::commands::zlt {

const task::TaskKind kAuditTask{.path = "/audit", .body = auditBody};

const task::TaskKind kMirrorTask{.path = "/brief/mirror", .body = mirrorBody};

const task::TaskKind kBriefTask{
    .path = "/brief",
    .waitByDefault = false,                   // submit hands the task id back at once; waiting is asked for
    .waitHelp = "Poll until task completes",  // so its help says what --wait adds, not how to drop it
    .pollHelp = "Poll interval when --wait",  // (the same)
    // Its seven steps run longer than an audit.
    .timeout = task::IntFlag{3600, "Overall client-side deadline in seconds for the submit+poll cycle"},
    .requestFile = true,  // its many settings may come from a JSON file, named in _task.json
    // Its --wait is off by default, so the advice is to add it.
    .resumeWithoutWait = "--resume requires --wait (without it resume is a silent no-op); add --wait",
    .body = briefBody,
    .submitAnswer =
        task::SubmitAnswerRule::idOrAnswer,           // an answer without a task id is the service's own reply to show
    .submittedShowsEstimate = false,                  // the brief gives no estimate of its time
    .withoutWait = task::SubmitDelivery::silentFile,  // --out keeps the submit answer quietly for a later look
};

const task::TaskKind kAskTask{
    .path = "/ask",
    .waitByDefault = false,                    // submit hands the task id back at once; waiting is asked for
    .waitHelp = "Poll until task completes",   // so its help says what --wait adds, not how to drop it
    .pollInterval = std::chrono::seconds(10),  // focus groups report players as they finish, worth a closer look
    .pollHelp = "Poll interval when --wait",   // it paces the progress lines, which show every answer
    .hold = task::HoldRule::oneToThirty,       // a short hold keeps streamed fan-out close behind the players
    .timeout = std::nullopt,                   // the wait has no --timeout: it gives up after the default 1800 s
    .requestFile = true,                       // its many settings may come from a JSON file, named in _task.json
    // A resumed ask also resumes its fan-out.
    .resumeWithoutWait =
        "--resume requires --wait (without it resume is a silent no-op); add --wait and optionally --fanout-dir",
    .body = askBody,
    .submitAnswer = task::SubmitAnswerRule::askRefusal,  // the ask service reports refusals and missing ids its own way
    .withoutWait = task::SubmitDelivery::printed,        // --out is for the final report only
    .progress = newAskProgressPrinter,      // lines name the new players and quote the message, every answer
    .wrote = task::WroteLine::pathAndSize,  // a focus group's report can be large; its size is shown
    .reattachFlags = askReattachFlags,      // a re-attached run must fill the same fan-out folder
    .companion = startAskFanout,            // per-player feedback is fetched beside the wait
    .resultTimeoutHelp = "Server-side wait timeout in seconds (0=immediate)",  // ask result's help names the hold only
};

}  // namespace tovi::commands::zlt
