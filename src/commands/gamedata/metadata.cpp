#include "commands/gamedata/metadata.h"

#include "cli/args.h"
#include "commands/gamedata/groups.h"
#include "commands/gamedata/leaf.h"
#include "commands/gamedata/validate.h"
#include "types/metadata.h"

namespace tovi::commands::gamedata {

namespace {

// One kind of metadata: its sub-group, the ID key of its `get` body and its resource path.
struct MetaKind {
  std::string_view use;
  std::string_view shortHelp;
  std::string_view getShortHelp;
  std::string_view idKey;
  std::string_view path;
};

constexpr MetaKind kCategories{"categories", "Query game categories", "Get categories by ID", "category_ids",
                               "/api/v1/categories"};
constexpr MetaKind kGenres{"genres", "Query game genres", "Get genres by ID", "genre_ids", "/api/v1/genres"};
constexpr MetaKind kTags{"tags", "Query game tags", "Get tags by ID", "tag_ids", "/api/v1/tags"};

// The meta commands always send their language, its default included.
std::vector<Param> languageParam() {
  return {textParam("language", "language", "English", "Language").withShorthand('l').sent(Send::always)};
}

// The kind's sub-group with `get`, `all` and `lookup`, whose answers decode into GetR, AllR and ByNameR.
template <class GetR, class AllR, class ByNameR>
void addMetaKind(const cliutil::Context& context, cli::Command& meta, const MetaKind& kind) {
  cli::Command& group = meta.addCommand(newGroup({kind.use, kind.shortHelp, "", ""}));
  const std::string path(kind.path);
  const std::string use(kind.use);

  // The identifiers are refused before any profile is read.
  addLeaf<GetR>(context, group,
                {"get <id1,id2,...>", std::string(kind.getShortHelp), "", cli::exactArgs(1), languageParam(),
                 ClientOrder::afterBuild},
                [path, idKey = std::string(kind.idKey)](const cli::Command&, const Args& args) {
                  return Request::post(path).set(idKey, parseIDs(args[0]));
                });

  addLeaf<AllR>(context, group, {"all", "Get all " + use, "", cli::noArgs(), languageParam()},
                [path](const cli::Command&, const Args&) { return Request::get(path + "/all"); });

  // The name goes out whole, a comma in it included.
  addLeaf<ByNameR>(context, group,
                   {"lookup <name>", "Find " + use + " by name", "", cli::exactArgs(1), languageParam()},
                   [path](const cli::Command&, const Args& args) {
                     return Request::post(path + "/by-name").set("names", std::vector<std::string>{args[0]});
                   });
}

// Prints the built-in table; it needs neither a profile nor a client.
std::unique_ptr<cli::Command> newLanguagesCommand(const cliutil::Context& context) {
  auto languages = std::make_unique<cli::Command>(
      "languages", "List supported language codes for --language",
      "List all languages accepted by the API. Pass these values to the --language (-l) flag of other commands.");
  languages->args = cli::noArgs();
  languages->run = [&context](cli::Command&, const Args&) { cliutil::print(types::builtinLanguages(), context); };
  return languages;
}

}  // namespace

std::unique_ptr<cli::Command> newMetaCommand(const cliutil::Context& context) {
  auto meta = newGroup(kMetaGroup);
  addMetaKind<types::CategoryGetResponse, types::CategoryAllResponse, types::CategoryByNameResponse>(context, *meta,
                                                                                                     kCategories);
  addMetaKind<types::GenreGetResponse, types::GenreAllResponse, types::GenreByNameResponse>(context, *meta, kGenres);
  addMetaKind<types::TagGetResponse, types::TagAllResponse, types::TagByNameResponse>(context, *meta, kTags);
  meta->addCommand(newLanguagesCommand(context));
  return meta;
}

}  // namespace tovi::commands::gamedata
