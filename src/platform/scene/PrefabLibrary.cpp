/*
 * Caches parsed prefab files by name and keeps the loader's notes on which prefabs passed their
 * check or are being checked. Get looks in the cache, reads the file on a miss and stores it; one
 * mutex guards the cache and both sets.
 */
#include "platform/scene/PrefabLibrary.h"

#include <nlohmann/json.hpp>

#include "platform/scene/JsonFile.h"

PrefabLibrary::PrefabLibrary(std::string folder) : folder_(std::move(folder)) {}

Result<std::shared_ptr<const PrefabFile>> PrefabLibrary::Get(const std::string& name) {
    if (!IsSafeRelativePath(name)) {
        return Error{"\"" + name +
                     "\" is not a prefab name (letters, digits, '_', '-' and '/' between folders)"};
    }
    {
        std::lock_guard lock(mutex_);
        auto it = files_.find(name);
        if (it != files_.end()) return it->second;
    }
    // Read outside the lock; two threads reading the same file keep the first result.
    const std::string path = folder_ + "/" + name + ".json";
    Result<Json> parsed = ReadJsonFile(path);
    // A failure is not stored, so the next Get of this name tries the file again.
    if (!parsed) return Error{parsed.error()};
    if (!parsed->is_object()) return Error{path + ": expected an object entry {\"name\": ...}"};
    auto file = std::make_shared<PrefabFile>();
    file->name = name;
    file->path = path;
    file->root = std::make_shared<const Json>(std::move(parsed.value()));
    std::lock_guard lock(mutex_);
    auto [it, added] = files_.emplace(name, std::move(file));
    return it->second;
}

bool PrefabLibrary::checked(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return checked_.contains(name);
}

void PrefabLibrary::MarkChecked(const std::string& name) {
    std::lock_guard lock(mutex_);
    checked_.insert(name);
}

bool PrefabLibrary::BeginCheck(const std::string& name) {
    std::lock_guard lock(mutex_);
    // False when the name is already in the set, which is how LoadPrefab notices a template that
    // reaches itself. After true, EndCheck must follow.
    return checking_.insert(name).second;
}

void PrefabLibrary::EndCheck(const std::string& name) {
    std::lock_guard lock(mutex_);
    checking_.erase(name);
}

std::size_t PrefabLibrary::checksUnderWay() const {
    std::lock_guard lock(mutex_);
    return checking_.size();
}
