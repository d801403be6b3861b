// Object pools live here.
