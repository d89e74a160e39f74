// Placeholder translation unit so hw_game always has a source; game folders register their types here.
