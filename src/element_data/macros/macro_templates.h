#pragma once
// The files a new macro starts from: the description (BUILDTXT), whose
// node, branch and parameter 1 pass to the model variables N1, N2, B1 and
// P1 and which labels one page in English and German, and the model
// (BUILDMAC), six empty sections of the simulation program's input, each
// between its marker and "##", under a title, the card ruler and an
// invitation to insert the data.

#include "core/files/line_sink.h"
#include "core/settings/ui_texts.h"

namespace kalviro {

// The description template, both language blocks whatever the interface
// language.
void BUILDTXT(LineSink& sink);

// The model template: German titles in German, English ones in every
// other language.
void BUILDMAC(LineSink& sink, Language language);

}  // namespace kalviro
