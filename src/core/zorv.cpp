// Event hub and shared enumerations live here.
