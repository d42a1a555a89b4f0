#pragma once
// The short lists of entries around the workspace: the sidebar's two lists (all entries and
// recently opened ones), the empty tab's pick list, and the Journal section of a project or
// place page.

#include "store/store_state.hpp"
#include "views/journal_entries.hpp"

#include <optional>
#include <string>
#include <vector>

namespace wenlo::views {

struct SidebarRequest {
    std::string mode = "files"; // files or recent
    std::string query;
    std::string sort;           // files: title, else entry date; recent: recent, title, updated, created
    std::vector<std::string> recent;
    std::string today;
};

struct SidebarRow {
    EntryPtr entry;
    std::string dateText;
    bool daily = false;
};

std::vector<SidebarRow> sidebarEntries(const store::StatePtr& state,
                                       const SidebarRequest& request);

// "<day> <short month>", with the year when it is not today's year; for a date and time also
// " · HH:MM".
std::string entryDateText(std::string_view moment, std::string_view today);

// Non-archived entries whose normalised title holds the normalised query, in journal order,
// leaving out `exclude`, at most `limit`.
std::vector<EntryPtr> pickEntries(const store::StatePtr& state, std::string_view query,
                                  const std::vector<std::string>& exclude, std::size_t limit);

struct FolderSectionNote {
    store::RecordPtr record;
    std::string title;
    std::string dateText;
};

struct FolderSection {
    store::RecordPtr folder;
    std::string path;
    std::vector<FolderSectionNote> notes; // non-archived, latest updated first
};

// The notes of the folder bound to a page; nothing when no folder is bound to it.
std::optional<FolderSection> folderSection(const store::StatePtr& state, const std::string& id,
                                           std::string_view today);

} // namespace wenlo::views
