// Compiles nothing: its target only builds the precompiled header that other targets share.
