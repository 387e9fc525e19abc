// Dehyphenation: words broken at line ends glued back.
#ifndef VERNA_PASSES_DEHYPHENATION_H_
#define VERNA_PASSES_DEHYPHENATION_H_

void RemoveHyphenation();

#endif  // VERNA_PASSES_DEHYPHENATION_H_
