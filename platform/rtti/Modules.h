#pragma once

// Registrations by module: every job module links its own copy of the
// framework, so two loaded modules register classes and resources of the
// same names, and each must find and remove only its own.

// The module (the program or a shared library) whose image holds Address,
// as its load address; nil for an address outside every module (heap,
// stack).
const void* ModuleOf(const void* Address);
