/*
 * Turns the "scenes" list of a JSON file into full paths, where an entry's place in the list is
 * its scene index. Read supplies the usual file name and hands over to ReadFile, which refuses the
 * whole list at the first bad entry.
 */
#include "platform/scene/BuildList.h"

#include <nlohmann/json.hpp>

#include "platform/scene/JsonFile.h"

Result<BuildList> BuildList::Read(const std::string& assetsDir) {
    return ReadFile(assetsDir + "/scenes/build.json", assetsDir);
}

Result<BuildList> BuildList::ReadFile(const std::string& file, const std::string& assetsDir) {
    Result<Json> parsed = ReadJsonFile(file);
    if (!parsed) return Error{parsed.error()};
    const Json* scenes =
        parsed->is_object() && parsed->contains("scenes") ? &(*parsed)["scenes"] : nullptr;
    if (!scenes || !scenes->is_array() || scenes->empty())
        return Error{file + ": scenes: expected a list of scene files, the main menu first"};
    std::vector<std::string> files;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& entry = (*scenes)[i];
        if (!entry.is_string() || !IsSafeRelativePath(entry.get<std::string>())) {
            return Error{
                file + ": scenes[" + std::to_string(i) +
                "]: expected a scene file inside the assets folder (\"scenes/menu.json\")"};
        }
        files.push_back(assetsDir + "/" + entry.get<std::string>());
    }
    return BuildList(std::move(files));
}

const std::string* BuildList::File(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    // Points into files_, so it is good only while this BuildList lives and is not assigned to.
    return &files_[static_cast<std::size_t>(index)];
}

// Compares the text exactly, so the file needs the same assets folder prefix; of duplicates the
// first index wins.
int BuildList::IndexOf(const std::string& file) const {
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i] == file) return static_cast<int>(i);
    return -1;
}
