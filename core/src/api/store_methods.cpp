// Helpers of the record store, by their own names.
#include "api/args.hpp"
#include "api/method_table.hpp"
#include "store/ids.hpp"
#include "store/names.hpp"

namespace wenlo::api {

void registerStoreMethods(MethodTable& table) {
    table.add("normalizeName", "{text}", [](Session&, const Args& args) -> boost::json::value {
        return boost::json::value(store::normalizeName(textArg(args, "text")));
    });
    table.add("slugify", "{text, max?}", [](Session&, const Args& args) -> boost::json::value {
        auto max = optionalNumberArg(args, "max");
        std::size_t limit = max && *max >= 0 ? std::size_t(*max) : 60;
        return boost::json::value(store::slugify(textArg(args, "text"), limit));
    });
    table.add("makeId", "{prefix}", [](Session&, const Args& args) -> boost::json::value {
        return boost::json::value(store::makeId(textArg(args, "prefix")));
    });
    table.add("bodyTag", "{text}", [](Session&, const Args& args) -> boost::json::value {
        return boost::json::value(store::bodyTag(textArg(args, "text")));
    });
}

}  // namespace wenlo::api
