# The marble play level templates.

def templates(first):
    return []
