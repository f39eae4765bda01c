// SVG text surgery for the art tool: putting the shared definitions into a
// source and overriding attributes or texts of elements named by id.
#pragma once

#include <string>

namespace art {

// The <defs> elements of a definitions file, as text ready to insert.
bool ExtractDefs(const std::string& svg, std::string& defs, std::string& error);
// Puts `defs` right after the opening <svg ...> tag of `svg`.
bool InjectDefs(std::string& svg, const std::string& defs, std::string& error);
// Sets attribute `attribute` of the element with id `id` (or its text, for
// the pseudo-attribute "text"); false when there is no such element.
bool ApplyOverride(std::string& svg, const std::string& target, const std::string& value,
                   std::string& error);

// Makes the document show only the part (`x`, `y`, `w`, `h`) of the
// picture it makes when drawn `width` x `height` px, by narrowing the
// root's viewBox: librsvg's work then follows the part's size. False
// when the root has no viewBox or one of another shape (which librsvg
// would fit with margins).
bool CropRoot(std::string& svg, int width, int height, int x, int y, int w, int h);

// msgfmt --xml writes a translated text as a twin element right after the
// English one (`<text xml:lang="de">Neues Spiel</text>`); this puts each
// twin's words into the English element, which keeps its place and style,
// and drops the twin. False when a twin follows no text element.
bool FoldTranslatedTexts(std::string& svg, const std::string& language, std::string& error);

}  // namespace art
