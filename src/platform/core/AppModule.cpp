/*
 * Keeps one process-wide list that owns the registered modules and hands out sorted raw pointers
 * to them.
 */
#include "platform/core/AppModule.h"

#include <algorithm>

namespace {
// Built on first use, so registrations during static initialization find it ready whichever source
// file runs first.
std::vector<std::unique_ptr<AppModule>>& Modules() {
    static std::vector<std::unique_ptr<AppModule>> modules;
    return modules;
}
}  // namespace

bool AppModules::Register(std::unique_ptr<AppModule> module) {
    Modules().push_back(std::move(module));
    return true;
}

std::vector<AppModule*> AppModules::All() {
    std::vector<AppModule*> out;
    for (auto& m : Modules()) out.push_back(m.get());
    std::stable_sort(out.begin(), out.end(), [](const AppModule* a, const AppModule* b) {
        if (a->order() != b->order()) return a->order() < b->order();
        return std::string_view(a->name()) < std::string_view(b->name());
    });
    return out;
}
