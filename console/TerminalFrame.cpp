#include "console/TerminalFrame.h"

namespace {

// Whether the cells from `from` up to `to` (excluded) of a row can be written
// again, as they are, more cheaply than moving the cursor over them: they must
// be in the rendition the terminal draws in.
bool cheaperToRewrite(const std::array<ScreenCell, SCREEN_COLUMNS>& row, int from, int to, int rendition,
                      std::size_t moveLength, const TerminalControls& controls) {
    std::size_t bytes = 0;
    for (int column = from; column < to; ++column) {
        if (row[column].attribute != rendition) return false;
        bytes += controls.glyphs[row[column].character].size();
        if (bytes > moveLength) return false;
    }
    return true;
}

}  // namespace

void TerminalFrame::draw(const ScreenCells& cells, FrameCursor cursor, const TerminalControls& controls,
                         std::string& out) {
    const bool all = !known_;
    if (all) {
        out += controls.clearScreen;
        rendition_ = -1;
        cursorVisible_ = -1;
    }
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        const auto& now = cells[row];
        auto& shown = shown_[row];
        // The column the terminal's cursor stands at on this row; -1 when
        // not known (another row, or just past the last column, where a
        // terminal may or may not have wrapped yet).
        int at = -1;
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const ScreenCell cell = now[column];
            if (!all && cell.character == shown[column].character && cell.attribute == shown[column].attribute)
                continue;
            const bool lastCell = row == SCREEN_ROWS - 1 && column == SCREEN_COLUMNS - 1;
            const bool guarded = lastCell && controls.lastCellScrolls;
            if (guarded && (controls.marginsOff.empty() || controls.marginsOn.empty())) continue;
            if (at != column) {
                const std::string& move = controls.moveTo[static_cast<std::size_t>(row * SCREEN_COLUMNS + column)];
                if (at >= 0 && cheaperToRewrite(now, at, column, rendition_, move.size(), controls)) {
                    for (int skipped = at; skipped < column; ++skipped) out += controls.glyphs[now[skipped].character];
                } else {
                    out += move;
                }
            }
            if (cell.attribute != rendition_) {
                out += controls.renditions[cell.attribute];
                rendition_ = cell.attribute;
            }
            if (guarded) out += controls.marginsOff;
            out += controls.glyphs[cell.character];
            if (guarded) out += controls.marginsOn;
            shown[column] = cell;
            at = column + 1 < SCREEN_COLUMNS ? column + 1 : -1;
        }
    }
    known_ = true;
    if (cursor.visible) {
        out += controls.moveTo[static_cast<std::size_t>((cursor.row - 1) * SCREEN_COLUMNS + cursor.column - 1)];
        if (cursorVisible_ != 1) out += controls.showCursor;
        cursorVisible_ = 1;
    } else if (cursorVisible_ != 0) {
        out += controls.hideCursor;
        cursorVisible_ = 0;
    }
}
