// Start-up of the program: the libraries' unit initialisation and the
// windows, each made once for the whole run.
#pragma once

// Makes the program's language Chinese (Qt's texts and the libraries' own
// tables follow it), then registers the libraries' classes and fills their
// globals, in the order the libraries document: the data grid, the grid
// features, the script engine, the report engine, the report designer. The
// program's first step after the application object.
void InitializeLibraries();
// Frees the windows, then what InitializeLibraries made; after the message
// loop ended.
void FinalizeLibraries();

// Creates the data module dm and the windows Form1 ... Form13 in their fixed
// order; Form1, the first window, is the main form, and its caption is the
// application's title.
void CreateApplicationForms();
