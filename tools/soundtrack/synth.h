// synth.h — the soundtrack's instrument recipes: sample generators driven by named parameters,
// computed with series arithmetic only so that every machine writes the same bytes.
#pragma once
#include <map>
#include <string>

#include "tools/xm_writer/xm_writer.h"

using SynthParams = std::map<std::string, std::string>;

// Builds the sample of one recipe ("wave", "pluck", "kick" or "noise") into sample, including
// its loop and the relative note that puts the note C-4 on middle C. False with error set
// for an unknown recipe or a parameter out of range.
bool SynthSample(const std::string& recipe, const SynthParams& params, XmSampleData& sample,
                 std::string& error);
