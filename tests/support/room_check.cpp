/*
 * Reads bytes as a room file and checks whichever way it ends. A refusal must name Room.toml in
 * printable ASCII. An accepted room goes to CheckRoom, which tests its grid, region, written
 * settings, mount candidates and note, and then to CheckEdits, which changes the settings inside
 * the original text and reads that back. The first broken rule is returned as text, and an empty
 * string means that none was found.
 */
#include "support/room_check.h"

#include "plan/mounts.h"
#include "plan/room_file.h"

#include <algorithm>
#include <exception>

namespace {

// The file with its settings changed (each optional key taken away in turn,
// the threshold set) must read back as the changed settings, whatever its
// layout.
std::string CheckEdits(std::string_view text, const TRoomSettings& settings)
{
    // Five copies of the settings, each with its own change. The region's two corners go together,
    // so half a region is never tried.
    std::vector<TRoomSettings> changed(5, settings);
    changed[0].Step.reset();
    changed[1].RegionMin.reset();
    changed[1].RegionMax.reset();
    changed[2].Surfaces.reset();
    changed[2].Height.reset();
    changed[3].Spacing.reset();
    changed[3].GoalMeasure.reset();
    changed[4].Threshold = 0.25;
    for (const TRoomSettings& edit : changed) {
        if (!ResolveRoom(edit))
            continue;  // a change this room does not allow
        const std::string edited = EditedRoomText(std::string(text), edit);
        const TOutcome<TRoom> again = ReadRoomText(edited);
        // The failed reading is tested first, because there is no value to compare then.
        if (!again || !(again.Value().Settings == edit))
            return "an edit reads back differently:\n" + edited;
    }
    return "";
}

std::string CheckRoom(const TRoom& room, std::string_view text)
{
    if (room.GridSize < 1 || room.GridSize > MaxGridSize)
        return "grid size " + std::to_string(room.GridSize);
    // High is the last index inside the region, not one past it: on a grid of 5 it may be at most
    // 4.
    for (int c = 0; c < 3; ++c)
        if (room.Region.Extent(c) < 1 || room.Region.Low(c) < 0 ||
            room.Region.High(c) >= room.GridSize)
            return "region outside the grid along axis " + std::to_string(c);
    // This writes a new file from the settings alone, whereas CheckEdits starts from the text as
    // given.
    const TOutcome<TRoom> again = ReadRoomText(RoomFileText(room.Settings));
    if (!again)
        return "the written settings are refused: " + again.Why();
    if (!(again.Value().Settings == room.Settings))
        return "the written settings read back differently:\n" + RoomFileText(room.Settings);
    const std::vector<TCandidate> candidates = MountCandidates(room);
    if (candidates.size() > std::size_t(MaxMountCandidates))
        return std::to_string(candidates.size()) + " candidates";
    for (const TCandidate& candidate : candidates)
        for (int c = 0; c < 3; ++c)
            if (!(candidate.Metres[c] >= 0 && candidate.Metres[c] <= room.Size[c]))
                return "a candidate outside the room";
    // What the verbs say of the mounts: only where the walls give none.
    const std::optional<std::string> note = MountsNote(room);
    const bool wallCandidates = std::any_of(candidates.begin(), candidates.end(), [](const TCandidate& c) {
        // Surfaces is a set of bits numbered by TSurface, so a candidate that has other surfaces
        // as well still counts for the walls.
        return (c.Surfaces & (1u << unsigned(TSurface::Walls))) != 0;
    });
    // Tested one way only: a note needs walls that were asked for and gave nothing, but walls that
    // gave nothing without a note are not reported.
    if (note && (wallCandidates || !room.Mounts.Walls))
        return "a note on walls that give candidates: " + *note;
    return CheckEdits(text, room.Settings);
}

}  // namespace

std::string CheckRoomText(std::string_view bytes)
{
    // A refusal has to come back as an outcome, so a standard exception from the reading or from
    // the checks is itself a broken rule.
    try {
        const TOutcome<TRoom> room = ReadRoomText(bytes);
        if (room)
            return CheckRoom(room.Value(), bytes);
        const std::string& why = room.Why();
        // With position 0, rfind looks only at the start of the text.
        if (why.rfind("Room.toml", 0) != 0)
            return "a refusal that does not name the file: " + why;
        // Stricter than a test for control bytes: a byte from 0x80 up, as a message might carry
        // over from the file, fails as well.
        for (unsigned char byte : why)
            if (byte < 0x20 || byte >= 0x7f)
                return "a refusal with byte " + std::to_string(int(byte)) + ": " + why;
        return "";
    } catch (const std::exception& error) {
        return std::string("threw: ") + error.what();
    }
}
