# The candy carve level templates.

def templates(first):
    return []
