/*
 * Ties TextAlignment and FillMethod to strings here, so RenderFrame.h itself need not include
 * Fields.h.
 */
#pragma once
// Data-file names of the render frame's enums.
#include "engine/core/Fields.h"
#include "engine/render/RenderFrame.h"

// Names follow the enumerators' declaration order in RenderFrame.h.
BOOSTER_ENUM_NAMES(booster::TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                   "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
BOOSTER_ENUM_NAMES(booster::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")
