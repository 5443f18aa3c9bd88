#pragma once

struct EditionProfile;

// The start routine of both programs: shows the main window and nothing else.
int runApplication(int argc, char** argv, const EditionProfile& profile);
