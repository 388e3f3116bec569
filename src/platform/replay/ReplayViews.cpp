/*
 * Gives each replay view its fixed lower-case name and holds the single ReplayViews table that all
 * callers of GameReplayViews share and fill.
 */
#include "platform/replay/ReplayViews.h"

const char* ReplayViewName(ReplayView view) {
    switch (view) {
        case ReplayView::Chase:
            return "chase";
        case ReplayView::Bumper:
            return "bumper";
        case ReplayView::Tv:
            return "tv";
        case ReplayView::Orbit:
            return "orbit";
    }
    return "chase";
}

ReplayViews& GameReplayViews() {
    static ReplayViews views;
    return views;
}
