/*
 * Keeps a list of typed entries and, for each pointer event, runs the callbacks of the entries
 * that match its type.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(EventTrigger);

void EventTrigger::AddEntry(EventTriggerType type, Callback callback) {
    Entry entry;
    entry.eventID = type;
    entry.callback.push_back(std::move(callback));
    triggers.push_back(std::move(entry));
}

void EventTrigger::Fire(EventTriggerType type, const PointerEventData& data) {
    // By index over a copy of each list: a callback may add entries.
    const std::size_t count = triggers.size();
    // Entries added by a callback wait for the next event; the second test covers a list that
    // shrinks.
    for (std::size_t i = 0; i < count && i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) continue;
        const std::vector<Callback> callbacks = triggers[i].callback;
        for (const Callback& cb : callbacks)
            if (cb) cb(data);
    }
}
