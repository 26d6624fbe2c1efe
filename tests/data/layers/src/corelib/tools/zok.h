// a core header
