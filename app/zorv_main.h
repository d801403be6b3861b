#pragma once
// The whole game run: what a desktop's main and a phone's entry point both call.
int ZorvMain(int argc, char** argv);
