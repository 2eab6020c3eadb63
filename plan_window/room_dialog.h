// The room's settings other than its size and step, edited in the window:
// the region where positions are wanted, where anchors may be mounted and
// the goal that ranks layouts, as Room.toml's tables say them. The size and
// step stay: Input.txt's grid units depend on the step.
#pragma once

#include "plan/room.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <array>
#include <optional>

class TRoomDialog : public QDialog {
public:
    TRoomDialog(const TRoom& room, QWidget* parent = nullptr);

    // The settings the fields give, checked as Room.toml is; nullopt with
    // why shown.
    std::optional<TRoomSettings> Settings();

    QLineEdit* RegionField(int corner, int axis) const { return region_[std::size_t(corner)][std::size_t(axis)]; }
    QCheckBox* SurfaceBox(TSurface surface) const { return surfaces_[std::size_t(surface)]; }
    QLineEdit* HeightField(int end) const { return height_[std::size_t(end)]; }
    QLineEdit* SpacingField() const { return spacing_; }
    QComboBox* AxisBox() const { return axis_; }
    QComboBox* MeasureBox() const { return measure_; }
    QLineEdit* ThresholdField() const { return threshold_; }
    QLabel* ProblemLabel() const { return problem_; }

    void accept() override;

private:
    TRoom room_;
    std::array<std::array<QLineEdit*, 3>, 2> region_ = {};  // min, max
    std::array<QCheckBox*, 4> surfaces_ = {};
    std::array<QLineEdit*, 2> height_ = {};
    QLineEdit* spacing_ = nullptr;
    QComboBox* axis_ = nullptr;
    QComboBox* measure_ = nullptr;
    QLineEdit* threshold_ = nullptr;
    QLabel* problem_ = nullptr;
};

// Asks for the room's settings; nullopt when cancelled or unchanged.
std::optional<TRoomSettings> AskRoomSettings(QWidget* parent, const TRoom& room);
