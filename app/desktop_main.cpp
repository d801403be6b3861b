// The desktop executable's entry; a phone build has its own (android/app/jni/src/android_main.cpp).
#include "zorv_main.h"

int main(int argc, char** argv) { return ZorvMain(argc, argv); }
