// Placeholder until the loader entry lands.
