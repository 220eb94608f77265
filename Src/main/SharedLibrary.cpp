// The shared library is the whole of vantrix_core; this unit only gives the
// target a source of its own. The exports are declared in vantrix.h.
