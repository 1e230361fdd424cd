#pragma once

#include "input/instructions/card.h"
#include "model/model.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

/// What a setting instruction may change.
struct SettingTarget {
  Job& job;
  Settings& settings;
  Model& model;
};

/// Obeys an instruction that does no more than set numbers for the later phases. Tells whether it was one.
bool read_setting(const Card& card, const SettingTarget& target);

}  // namespace korvan
